#include "core/config/files/SplitLayoutFile.h"

#include <QRegularExpression>
#include <cmath>

#include "core/config/SplitTurns.h"

namespace kelvo {
namespace {

constexpr QLatin1String kChannelSection("NowChannel");
constexpr QLatin1String kChannelKey("MaxChannel");
constexpr QLatin1String kKindKey("NowEqualTag");
constexpr int kClientMaxPanes = 16;
constexpr size_t kMaxLayouts = 24;
constexpr int kFirstPrunedStretch = 6;

struct StandardLayout {
    SplitKind kind;
    int cols;
    int rows;
    bool builtIn = true;  // otherwise the kind only ever takes over a free layout
};

constexpr StandardLayout kStandardLayouts[] = {
    {SplitKind::MultiLive, 0, 0}, {SplitKind::Split1, 1, 1},   {SplitKind::Split4, 2, 2},
    {SplitKind::Split9, 3, 3},    {SplitKind::Split16, 4, 4},  {SplitKind::Split36, 6, 6},
    {SplitKind::Split8, 8, 1},    {SplitKind::Split13, 13, 1}, {SplitKind::Split64, 8, 8, false},
};

int GridPanes(const SplitLayoutEntry& layout) {
    return layout.Cols * layout.Rows;
}

// Panes must be at least as wide as they are tall.
bool Fits(QSize area, int cols, int rows) {
    return cols < 1 || rows < 1 || area.width() / cols >= area.height() / rows;
}

void SizeMultiLiveGrid(SplitLayoutEntry& layout, int channelCount) {
    if (layout.Kind == SplitKind::MultiLive)
        layout.Cols = layout.Rows = int(std::sqrt(MultiLivePaneCount(channelCount)));
}

void WriteLayout(IniFile& ini, const SplitLayoutEntry& layout) {
    const QString section =
        layout.Kind == SplitKind::MultiLive || layout.PaneCount == 0 ? "0x0" : layout.Name();
    ini.WriteInteger(section, kKindKey, int(layout.Kind));
    ini.WriteInteger(section, "EqualTag", layout.PaneCount);
    ini.WriteInteger(section, "TurnNumber", layout.Tour.TurnNumber);
    ini.WriteString(section, "TurnSet", layout.Tour.TurnSet);
}

bool IsSound(const SplitTour& tour, int channelCount) {
    if (tour.TurnNumber < 1 || tour.TurnNumber > MaxTurns(channelCount) || tour.TurnSet.isEmpty())
        return false;
    for (qsizetype at = 0; at + 2 <= tour.TurnSet.size(); at += 2) {
        const QString channel = tour.TurnSet.mid(at, 2);
        const auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
        if (!std::ranges::all_of(channel, isDigit) || channel.toInt() >= channelCount)
            return false;
    }
    return true;
}

// Nothing for a section that is no layout, or a damaged one.
std::optional<SplitLayoutEntry> ReadLayout(const IniFile& ini, const QString& section, int channelCount) {
    static const QRegularExpression kGridName("^([0-9]{1,4})x([0-9]{1,4})$");
    const QRegularExpressionMatch grid = kGridName.match(section);
    const auto number = [&](const QString& key) {
        return IniFile::ParseInteger(ini.ReadString(section, key, "-1"));
    };
    const std::optional<int> kind = number(kKindKey), panes = number("EqualTag"),
                             pages = number("TurnNumber");
    if (!grid.hasMatch() || !kind || !panes || !pages)
        return std::nullopt;

    const SplitLayoutEntry layout{SplitKind(*kind),
                                  *panes,
                                  grid.captured(1).toInt(),
                                  grid.captured(2).toInt(),
                                  {*pages, ini.ReadString(section, "TurnSet")}};
    const bool hasPanes = layout.Kind == SplitKind::MultiLive || GridPanes(layout) > 0;
    return hasPanes && IsSound(layout.Tour, channelCount) ? std::optional(layout) : std::nullopt;
}

bool HasGrid(const SplitLayoutList& list, int cols, int rows) {
    return std::ranges::any_of(list, [&](const SplitLayoutEntry& layout) {
        return std::minmax(layout.Cols, layout.Rows) == std::minmax(cols, rows);
    });
}

// Removes the most stretched grids first, until the list is short enough.
void Prune(SplitLayoutList& list) {
    for (int stretch = kFirstPrunedStretch; stretch >= 1; --stretch) {
        for (auto layout = list.begin(); layout != list.end() && list.size() > kMaxLayouts;) {
            const bool special = layout->Rows == 1 && (layout->Cols == 8 || layout->Cols == 13);
            const bool stretched = !special && std::abs(layout->Cols - layout->Rows) >= stretch;
            layout = stretched ? list.erase(layout) : layout + 1;
        }
    }
}

// Not a plain sort: the set-up window lists the layouts in just the order that these exchanges give.
void Reorder(SplitLayoutList& list) {
    for (SplitLayoutEntry& place : list) {
        for (size_t other = 1; other < list.size(); ++other) {
            if (GridPanes(list[other]) > GridPanes(place))
                std::swap(place, list[other]);
        }
    }
}

}  // namespace

SplitRules SplitRules::Recorder(int channelCount) {
    using enum SplitKind;
    return {channelCount, channelCount, {Split36, Split16, Split9, Split4, Split1, MultiLive}, true};
}

SplitRules SplitRules::Client(int channelCount) {
    using enum SplitKind;
    return {channelCount,
            std::min(channelCount, kClientMaxPanes),
            {Split64, Split36, Split16, Split9, Split4, Split1, Split8, Split13},
            false};
}

SplitLayoutFile::SplitLayoutFile(const QString& folder, SplitRules rules)
    : path_(folder + "/ScreenSplitSet.ini"), rules_(std::move(rules)) {}

Status SplitLayoutFile::ReadScreenSplitSet(QSize liveArea, SplitLayoutList& list) const {
    IniFile ini = Open();
    list.clear();
    AddStoredLayouts(liveArea, ini, list);
    AddFittingGrids(liveArea, ini, list);
    Prune(list);
    EnsureStandardLayouts(ini, list);
    Reorder(list);
    return Write(ini);
}

Status SplitLayoutFile::Save(const SplitLayoutList& list) const {
    IniFile ini = Open();
    for (const SplitLayoutEntry& layout : list)
        WriteLayout(ini, layout);
    return Write(ini);
}

Status SplitLayoutFile::ResetAndSave(SplitLayoutList& list) const {
    IniFile ini = Open();
    for (SplitLayoutEntry& layout : list) {
        if (layout.Kind != SplitKind::MultiLive) {
            layout.PaneCount = GridPanes(layout);
            if (layout.PaneCount > rules_.channelCount)
                layout.Kind = SplitKind::Free;
        }
        layout.Tour = DefaultTour(layout);
        WriteLayout(ini, layout);
    }
    EnsureStandardLayouts(ini, list);
    return Write(ini);
}

// The file's sections behind the channel count; none of them, if it was built for fewer channels.
IniFile SplitLayoutFile::Open() const {
    const IniFile stored = IniFile::Load(path_);
    if (!rules_.rebuildForMoreChannels)
        return stored;

    IniFile ini;
    if (stored.ReadInteger(kChannelSection, kChannelKey) >= rules_.channelCount) {
        ini.WriteInteger(kChannelSection, kChannelKey, 0);  // claims the first place in the file
        for (const QString& section : stored.Sections()) {
            for (const QString& key : stored.KeysOf(section))
                ini.WriteString(section, key, stored.ReadString(section, key));
        }
    }
    ini.WriteInteger(kChannelSection, kChannelKey, rules_.channelCount);
    return ini;
}

Status SplitLayoutFile::Write(const IniFile& ini) const {
    const Status saved = ini.Save(path_);
    return saved ? saved : Status::Failure("Unable to write to " + saved.Message());
}

void SplitLayoutFile::AddStoredLayouts(QSize liveArea, IniFile& ini, SplitLayoutList& list) const {
    for (const QString& section : ini.Sections()) {
        std::optional<SplitLayoutEntry> layout = ReadLayout(ini, section, rules_.channelCount);
        if (!layout)
            continue;
        if (Fits(liveArea, layout->Cols, layout->Rows) && GridPanes(*layout) <= rules_.maxPanes) {
            SizeMultiLiveGrid(*layout, rules_.channelCount);
            list.push_back(*layout);
        } else {
            ini.WriteInteger(section, kKindKey, int(SplitKind::Free));
        }
    }
}

void SplitLayoutFile::AddFittingGrids(QSize liveArea, IniFile& ini, SplitLayoutList& list) const {
    for (int rows = 1; rows * rows <= rules_.maxPanes; ++rows) {
        for (int cols = rows; cols * rows <= rules_.maxPanes && Fits(liveArea, cols, rows); ++cols) {
            if (HasGrid(list, cols, rows))
                continue;
            SplitLayoutEntry layout{SplitKind::Free, cols * rows, cols, rows};
            layout.Tour = DefaultTour(layout);
            WriteLayout(ini, list.emplace_back(layout));
        }
    }
}

void SplitLayoutFile::EnsureStandardLayouts(IniFile& ini, SplitLayoutList& list) const {
    for (const SplitKind kind : rules_.standardKinds) {
        if (LayoutOfKind(list, kind))
            continue;
        const StandardLayout& standard = *std::ranges::find(kStandardLayouts, kind, &StandardLayout::kind);
        SplitLayoutEntry layout{kind, standard.cols * standard.rows, standard.cols, standard.rows};
        const auto spare = std::find_if(list.rbegin(), list.rend(), [&](const SplitLayoutEntry& other) {
            return other.Kind == SplitKind::Free && other.PaneCount == layout.PaneCount;
        });
        if (kind != SplitKind::MultiLive && spare != list.rend()) {
            spare->Kind = kind;
            WriteLayout(ini, *spare);
        } else if (standard.builtIn) {
            SizeMultiLiveGrid(layout, rules_.channelCount);
            layout.Tour = DefaultTour(layout);
            WriteLayout(ini, list.emplace_back(layout));
        }
    }
}

SplitTour SplitLayoutFile::DefaultTour(const SplitLayoutEntry& layout) const {
    const bool multiLive = layout.Kind == SplitKind::MultiLive;
    return DefaultTurnSet(rules_.channelCount,
                          multiLive ? MultiLivePaneCount(rules_.channelCount) : GridPanes(layout));
}

}  // namespace kelvo
