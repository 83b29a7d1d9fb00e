#include "core/config/files/DetectFile.h"

#include "core/foundation/IniFile.h"

namespace kelvo {
namespace {

constexpr QLatin1String kFileName("DetectConfig.ini");
constexpr QLatin1String kSystemSection("SYSTEM");
constexpr QLatin1String kNoParameter("xxx");

template <class Record>
using Key = std::pair<const char*, int Record::*>;

constexpr Key<AreaRect> kRectKeys[] = {{"_Left", &AreaRect::Left},
                                       {"_Top", &AreaRect::Top},
                                       {"_Right", &AreaRect::Right},
                                       {"_Bottom", &AreaRect::Bottom}};
constexpr Key<line_info> kLineKeys[] = {{"_x1", &line_info::x1},
                                        {"_y1", &line_info::y1},
                                        {"_x2", &line_info::x2},
                                        {"_y2", &line_info::y2},
                                        {"_dir", &line_info::dir}};

QString Numbered(const char* word, int number) {
    return word + QString::number(number);
}

struct SectionReader {
    const IniFile& ini;
    QString section;

    int Number(const QString& key, int fallback = 0) const { return ini.ReadInteger(section, key, fallback); }

    void Read(const QString& prefix, auto& record, const auto& keys) const {
        for (const auto& [suffix, member] : keys)
            record.*member = Number(prefix + suffix);
    }

    ActionMap Actions() const {
        ActionMap actions;
        const int count = std::min<int>(Number("ActionCount"), ini.Entries(section).size());
        for (int index = 0; index < count; ++index) {
            const int type = Number(Numbered("ActionType_", index), -1);
            const QString parameter = ini.ReadString(section, Numbered("ActionParam_", index), kNoParameter);
            if (type != -1 && parameter != kNoParameter)
                actions.emplace(ActionType(type), parameter);
        }
        return actions;
    }

    detect_info Detection() const {
        detect_info detection{.Type = DetectType(Number("Type")), .Channel = Number("Channel")};
        detection.Enable = ini.ReadBool(section, "Enable");
        detection.Sensitivity = Number("Sensitivity", detection.Sensitivity);
        detection.Interval = Number("Interval", detection.Interval);
        const int areas = std::min(Number("AreaCount"), detect_info::kAreaCount);
        for (int index = 0; index < areas; ++index)
            Read(Numbered("Area", index), detection.Areas[index], kRectKeys);
        const int lines = std::min(Number("LineCount", detect_info::kLineCount), detect_info::kLineCount);
        for (int index = 0; index < lines; ++index)
            Read(Numbered("Line", index), detection.Lines[index], kLineKeys);
        Read("SizeFilter", detection.SizeFilter, kRectKeys);
        detection.Actions = Actions();
        return detection;
    }
};

struct SectionWriter {
    IniFile& ini;
    QString section;

    void Number(const QString& key, int value) { ini.WriteInteger(section, key, value); }

    void Write(const QString& prefix, const auto& record, const auto& keys) {
        for (const auto& [suffix, member] : keys)
            Number(prefix + suffix, record.*member);
    }

    void Actions(const ActionMap& actions) {
        Number("ActionCount", int(actions.size()));
        for (int index = 0; const auto& [type, parameter] : actions) {
            Number(Numbered("ActionType_", index), int(type));
            ini.WriteString(section, Numbered("ActionParam_", index++), parameter);
        }
    }

    void AlarmInput(int channel, int input, const ActionMap& actions) {
        Number("Channel", channel);
        Number("AlarmNum", input);
        Actions(actions);
    }

    void Detection(int channel, DetectType type, const detect_info& detection) {
        Number("Channel", channel);
        Number("Type", int(type));
        Number("Enable", detection.Enable);
        Number("Sensitivity", detection.Sensitivity);
        Number("Interval", detection.Interval);
        Number("AreaCount", detect_info::kAreaCount);
        for (int index = 0; const AreaRect& area : detection.Areas)
            Write(Numbered("Area", index++), area, kRectKeys);
        Number("LineCount", detect_info::kLineCount);
        for (int index = 0; const line_info& line : detection.Lines)
            Write(Numbered("Line", index++), line, kLineKeys);
        Write("SizeFilter", detection.SizeFilter, kRectKeys);
        Actions(detection.Actions);
    }
};

// The sections "<word><number>" below the count in `countKey` that name one of the channels.
std::vector<SectionReader> SectionsOf(const IniFile& ini, const char* word, const char* countKey,
                                      int channels) {
    std::vector<SectionReader> sections;
    for (const QString& name : ini.Sections()) {
        bool numbered = false;
        const int number = name.mid(qstrlen(word)).toInt(&numbered);
        const int channel = ini.ReadInteger(name, "Channel", -1);
        if (name.startsWith(word, Qt::CaseInsensitive) && numbered &&
            number < ini.ReadInteger(kSystemSection, countKey) && channel >= 0 && channel < channels)
            sections.push_back({ini, name});
    }
    return sections;
}

}  // namespace

void LoadDetectFile(const SettingsFolder& folder, CameraList& cameras) {
    const IniFile ini = IniFile::Load(folder.Path(kFileName));
    for (sys_camera_set& camera : cameras) {
        camera.AlarmActions.clear();
        camera.Detections.clear();
    }
    const int channels = int(cameras.size());
    for (const SectionReader& section : SectionsOf(ini, "Alarm ", "InputCount", channels)) {
        if (const int input = section.Number("AlarmNum", -1); input >= 0)
            cameras[section.Number("Channel")].AlarmActions[input] = section.Actions();
    }
    for (const SectionReader& section : SectionsOf(ini, "Detect ", "DetectCount", channels)) {
        if (const detect_info detection = section.Detection(); detection.Type != DetectType::None)
            cameras[detection.Channel].Detections[detection.Type] = detection;
    }
}

Status SaveDetectFile(const SettingsFolder& folder, const CameraList& cameras) {
    IniFile ini;
    SectionWriter counts{ini, kSystemSection};
    counts.Number("InputCount", 0);  // claims the first place in the file

    int inputs = 0;
    for (int channel = 0; channel < std::ssize(cameras); ++channel) {
        for (const auto& [input, actions] : cameras[channel].AlarmActions)
            SectionWriter{ini, Numbered("Alarm ", inputs++)}.AlarmInput(channel, input, actions);
    }
    int detections = 0;
    for (int channel = 0; channel < std::ssize(cameras); ++channel) {
        for (const auto& [type, detection] : cameras[channel].Detections)
            SectionWriter{ini, Numbered("Detect ", detections++)}.Detection(channel, type, detection);
    }
    counts.Number("InputCount", inputs);
    counts.Number("DetectCount", detections);
    return folder.WriteWithBackup(kFileName, ini.ToText());
}

}  // namespace kelvo
