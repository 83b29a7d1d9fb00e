#pragma once

#include <QStringList>
#include <cstdint>
#include <set>
#include <tuple>

namespace kelvo {

enum class CardFileKind : uint8_t { Avi = 0, Picture = 1, PictureSequence = 2 };

// One recording on a camera's memory card, or its copy in the video store.
struct SD_FILE_PARAM {
    uint32_t date = 0;  // yyyymmdd
    uint32_t time = 0;  // hhmmss
    char event = 0;     // m motion, a alarm, f network, n IP check, s schedule, e emergency
    CardFileKind kind = CardFileKind::Avi;
    QStringList files;  // the pictures of a sequence, or the file's own name

    // Two recordings of the same second count as one.
    bool operator<(const SD_FILE_PARAM& other) const {
        return std::tie(date, time) < std::tie(other.date, other.time);
    }
};

using CardFileSet = std::set<SD_FILE_PARAM>;

}  // namespace kelvo
