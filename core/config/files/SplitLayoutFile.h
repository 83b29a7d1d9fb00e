#pragma once

#include <QSize>

#include "core/config/SplitLayout.h"
#include "core/foundation/IniFile.h"

namespace kelvo {

// Which layouts a program offers.
struct SplitRules {
    int channelCount;
    int maxPanes;
    std::vector<SplitKind> standardKinds;  // each of these always has a layout
    bool rebuildForMoreChannels;           // the file notes the channel count that it was built for

    static SplitRules Recorder(int channelCount);
    static SplitRules Client(int channelCount);
};

// ScreenSplitSet.ini: a section for each layout, with its kind and its tour. This class is the
// file's only writer. Sections of layouts that are not on offer at present stay in it.
class SplitLayoutFile {
public:
    SplitLayoutFile(const QString& folder, SplitRules rules);

    // Builds the list for a live area of this size: the stored layouts that are sound and still
    // fit, all other grids that fit, and the standard kinds. The largest comes first, the others
    // ascend. The list is good even when the file cannot be brought up to date.
    Status ReadScreenSplitSet(QSize liveArea, SplitLayoutList& list) const;

    Status Save(const SplitLayoutList& list) const;
    // Gives every layout its default tour and frees those with more panes than there are channels.
    Status ResetAndSave(SplitLayoutList& list) const;

private:
    IniFile Open() const;
    Status Write(const IniFile& ini) const;
    void AddStoredLayouts(QSize liveArea, IniFile& ini, SplitLayoutList& list) const;
    void AddFittingGrids(QSize liveArea, IniFile& ini, SplitLayoutList& list) const;
    void EnsureStandardLayouts(IniFile& ini, SplitLayoutList& list) const;
    SplitTour DefaultTour(const SplitLayoutEntry& layout) const;

    QString path_;
    SplitRules rules_;
};

}  // namespace kelvo
