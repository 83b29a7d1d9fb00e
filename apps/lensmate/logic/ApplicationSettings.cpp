#include "apps/lensmate/logic/ApplicationSettings.h"

#include <QFileInfo>

#include "core/foundation/IniFile.h"
#include "core/optolink/LinkOptions.h"

namespace kelvo::lensmate {
namespace {

using optolink::LinkOptions;

const QString kSkinFile = "/LoadIconString.ini";
const QString kSection = "LIVEFORM SETTING";
constexpr int kMillisecondsPerSecond = 1000;

constexpr std::pair<const char*, bool ApplicationSettings::*> kSkinSwitches[] = {
    {"DisplayOriginalRatio", &ApplicationSettings::displayOriginalRatio},
    {"UseOverlay", &ApplicationSettings::useOverlay},
    {"WindowsControl", &ApplicationSettings::windowsControl},
};

}  // namespace

ApplicationSettings ApplicationSettings::Load(const QString& folder) {
    const auto seconds = [](std::chrono::milliseconds time) {
        return int(time.count() / kMillisecondsPerSecond);
    };
    const LinkOptions options =
        LinkOptions::Parse(ReadFile(folder + '/' + LinkOptions::kFileName).value_or(QByteArray()));
    ApplicationSettings settings{.usePcTime = options.usePcTime,
                                 .ping = options.ping,
                                 .pingSeconds = seconds(options.pingTimeout),
                                 .getSeconds = seconds(options.getTimeout),
                                 .setSeconds = seconds(options.setTimeout),
                                 .hasSkinFile = QFileInfo::exists(folder + kSkinFile),
                                 .hasOptionsFile = QFileInfo::exists(folder + '/' + LinkOptions::kFileName)};
    const IniFile skin = IniFile::Load(folder + kSkinFile);
    for (const auto& [key, isOn] : kSkinSwitches)
        settings.*isOn = skin.ReadInteger(kSection, key, settings.*isOn) == 1;
    return settings;
}

Status ApplicationSettings::Save(const QString& folder) const {
    IniFile skin = IniFile::Load(folder + kSkinFile);
    const auto differs = [&](const auto& entry) {
        return skin.ReadInteger(kSection, entry.first, ApplicationSettings{}.*entry.second) !=
               this->*entry.second;
    };
    if (QFileInfo::exists(folder + kSkinFile) && std::ranges::any_of(kSkinSwitches, differs)) {
        for (const auto& [key, isOn] : kSkinSwitches)
            skin.WriteBool(kSection, key, this->*isOn);
        if (Status saved = skin.Save(folder + kSkinFile); !saved)
            return saved;
    }
    const QString options = QString::asprintf(
        "Ping_Enable=%c<E>\r\nPing_Timeout=%d<E>\r\nGet_Timeout=%d<E>\r\nSet_Timeout=%d<E>\r\n"
        "UsePCTime=%c<E>\r\nConnectLimit=6<E>\r\n",
        ping ? 'y' : 'n', pingSeconds * kMillisecondsPerSecond, getSeconds * kMillisecondsPerSecond,
        setSeconds * kMillisecondsPerSecond, usePcTime ? 'y' : 'n');
    return WriteFileAtomically(folder + '/' + LinkOptions::kFileName, options.toLatin1());
}

}  // namespace kelvo::lensmate
