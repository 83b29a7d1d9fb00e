#include "core/optolink/MotionAreaFile.h"

#include "core/foundation/IniFile.h"

namespace kelvo::optolink {
namespace {

constexpr int kDefaultSensitivity = 5;

struct Edge {
    const char* key;
    int AreaRect::*field;
    int limit;
};

constexpr Edge kEdges[] = {{"Left", &AreaRect::Left, kReferenceWidth},
                           {"Top", &AreaRect::Top, kReferenceHeight},
                           {"Right", &AreaRect::Right, kReferenceWidth},
                           {"Bottom", &AreaRect::Bottom, kReferenceHeight}};

QString Section(int channel, size_t area) {
    return QString("Ch%1 Area%2").arg(channel + 1).arg(area + 1);
}

}  // namespace

MotionAreaSet MotionAreaFile::Load(int channel) const {
    const IniFile file = IniFile::Load(path_);
    MotionAreaSet areas;
    for (size_t index = 0; index < areas.size(); ++index) {
        const QString section = Section(channel, index);
        MotionArea& area = areas[index];
        area.enabled = file.ReadBool(section, "Enabled");
        area.sensitivity = std::clamp(file.ReadInteger(section, "Sensitivity", kDefaultSensitivity),
                                      kLimits.minimum, kLimits.maximum);
        for (const Edge& edge : kEdges)
            area.rect.*edge.field = std::clamp(file.ReadInteger(section, edge.key), 0, edge.limit);
    }
    return areas;
}

bool MotionAreaFile::Save(int channel, const MotionAreaSet& areas) {
    const std::lock_guard lock(saving_);
    IniFile file = IniFile::Load(path_);
    for (size_t index = 0; index < areas.size(); ++index) {
        const QString section = Section(channel, index);
        file.WriteBool(section, "Enabled", areas[index].enabled);
        file.WriteInteger(section, "Sensitivity", areas[index].sensitivity);
        for (const Edge& edge : kEdges)
            file.WriteInteger(section, edge.key, areas[index].rect.*edge.field);
    }
    return bool(file.Save(path_));
}

}  // namespace kelvo::optolink
