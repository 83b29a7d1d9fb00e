#include "core/site/SettingsChecks.h"

#include <QDir>

#include "core/config/Secret.h"
#include "core/foundation/Texts.h"
#include "core/foundation/Translator.h"

namespace kelvo {
namespace {

bool IsPort(int number) {
    return number >= 1 && number <= kHighestPortNumber;
}

bool IsSeconds(int number) {
    return number >= 0;
}

bool IsIndex(int number) {
    return number >= 0;
}

bool IsKeepDays(int number) {
    return number >= 0 && number <= kMostKeepVideoDays;
}

bool IsDateFormat(int number) {
    return IsIndex(number) && number < kDateFormatCount;
}

bool HasTimesOfDay(const RebootPlan& plan) {
    return std::ranges::all_of(plan,
                               [](const RebootTime& day) { return QTime::isValid(day.hour, day.minute, 0); });
}

bool FitsAsSecret(const QString& text) {
    return !IsSecretTooLong(text);
}

auto AtMost(int length) {
    return [length](const QString& text) { return text.size() <= length; };
}

// The same for every spelling of a folder that exists.
QString RealPath(const FolderInfo& folder) {
    const QString real = QFileInfo(folder.path).canonicalFilePath();
    return real.isEmpty() ? QDir::cleanPath(folder.path) : real;
}

}  // namespace

Status InvalidValue(const QString& englishCaption) {
    return Status::Failure(UiText(Text::TheValueIsInvalid) + ": " + Translate(englishCaption));
}

Status CheckSystem(const system_configure& stored, const system_configure& edited) {
    const auto isBad = [&](auto field, const auto& isSound) {
        return edited.*field != stored.*field && !isSound(edited.*field);
    };
    const auto otherThan = [](int port) { return [port](int number) { return number != port; }; };
    const std::pair<bool, Text> rules[] = {
        {isBad(&system_configure::ServerPort, IsPort), Text::PortIsInvalid},
        {isBad(&system_configure::HTTPServerPort, IsPort), Text::PortIsInvalid},
        {isBad(&system_configure::ServerPort, otherThan(edited.HTTPServerPort)), Text::SamePortAsTeleView},
        {isBad(&system_configure::HTTPServerPort, otherThan(edited.ServerPort)), Text::SamePortAsWebServer},
        {isBad(&system_configure::Port, IsPort), Text::PortIsInvalid},
        {isBad(&system_configure::DateFormat, IsDateFormat), Text::TheValueIsInvalid},
        {isBad(&system_configure::Reboot, HasTimesOfDay), Text::TheValueIsInvalid},
        {isBad(&system_configure::SwitchInterval, IsSeconds), Text::TheValueIsInvalid},
        {isBad(&system_configure::HideInterval, IsSeconds), Text::TheValueIsInvalid},
        {isBad(&system_configure::LiveFormMon, IsIndex), Text::TheValueIsInvalid},
        {isBad(&system_configure::PlayBackMon, IsIndex), Text::TheValueIsInvalid},
        {isBad(&system_configure::EMapMon, IsIndex), Text::TheValueIsInvalid},
        {isBad(&system_configure::MultipleLiveMon, IsIndex), Text::TheValueIsInvalid},
        {isBad(&system_configure::KeepVideoDays, IsKeepDays), Text::TheValueIsInvalid},
    };
    for (const auto& [isBroken, text] : rules) {
        if (isBroken)
            return Status::Failure(UiText(text));
    }
    return isBad(&system_configure::SMTPPassword, FitsAsSecret) ? InvalidValue("Password") : Status::Ok();
}

Status CheckChannel(int channel, const sys_camera_set& stored, const sys_camera_set& edited) {
    const auto isBad = [&](auto field, const auto& isSound) {
        return edited.*field != stored.*field && !isSound(edited.*field);
    };
    const std::pair<bool, const char*> rules[] = {
        {isBad(&sys_camera_set::Tag, AtMost(sys_camera_set::kMaxNameLength)), "Channel Tag"},
        {isBad(&sys_camera_set::IP, AtMost(sys_camera_set::kMaxAddressLength)), "IP"},
        {isBad(&sys_camera_set::HttpPort, IsPort), "Port"},
        {isBad(&sys_camera_set::Account, AtMost(sys_camera_set::kMaxAddressLength)), "ID"},
        {isBad(&sys_camera_set::Password, FitsAsSecret), "Password"},
        {isBad(&sys_camera_set::EncryptKey, FitsAsSecret), "Encrypt Key"},
        {isBad(&sys_camera_set::PreRec, IsSeconds) || isBad(&sys_camera_set::PostRec, IsSeconds), "Pre/Post"},
    };
    for (const auto& [isBroken, caption] : rules) {
        if (isBroken)
            return Status::Failure(QString("%1 %2 - %3")
                                       .arg(UiText(Text::Ch))
                                       .arg(channel + 1)
                                       .arg(InvalidValue(caption).Message()));
    }
    return Status::Ok();
}

Status CheckStorage(const StorageSettings& storage) {
    if (!IsKeepDays(storage.keepDays))
        return InvalidValue("Keep Video Days");
    std::set<QString> paths;
    for (const FolderInfo& folder : storage.folders) {
        if (!paths.insert(RealPath(folder)).second)
            return Status::Failure(Translate("The folder is in the list already.") + '\n' + folder.path);
    }
    return Status::Ok();
}

}  // namespace kelvo
