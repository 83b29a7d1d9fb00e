#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "core/platform/Time.h"

namespace kelvo {

// One line of a search's results.
struct Finding {
    enum class Kind { Section, Point };

    // An alarm, with the seconds that follow it.
    static Finding Point(FileTime time);

    // "Section 1  2009/01/13 10:00:00 - 10:00:04"; `index` counts from 0.
    QString Line(int index) const;

    Kind kind = Kind::Section;
    FileTime start;  // where playing and saving begin: for a section, the key frame before its motion
    FileTime firstHit;
    FileTime stop;

    bool operator==(const Finding&) const = default;
};

// Groups the pictures with motion into sections. A plain value, which a paused search goes on from.
class SectionCollector {
public:
    // The pictures that follow count from `time` on; earlier ones only lead up to it. The next hit
    // opens a new section.
    void CountFrom(FileTime time);
    // For each picture, in order.
    void Add(FileTime time, bool isKey, bool hasMotion);

    const std::vector<Finding>& Sections() const { return sections_; }
    int CheckedCount() const { return checked_; }
    int FoundCount() const { return found_; }
    // The first instant that has not been searched.
    FileTime Position() const { return position_; }

private:
    void AddHit(FileTime time);

    std::vector<Finding> sections_;
    int checked_ = 0;
    int found_ = 0;
    FileTime position_;
    bool isLeadingIn_ = false;
    std::optional<FileTime> lastPicture_;
    std::optional<FileTime> lastKey_;
    std::optional<FileTime> lastHit_;
};

}  // namespace kelvo
