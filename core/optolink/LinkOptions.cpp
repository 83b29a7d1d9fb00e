#include "core/optolink/LinkOptions.h"

#include <QRegularExpression>

namespace kelvo::optolink {
namespace {

QString ValueOf(const QByteArray& text, const QString& key) {
    return QRegularExpression(key + R"(=(\d+|\w))").match(QString::fromLatin1(text)).captured(1);
}

}  // namespace

LinkOptions LinkOptions::Parse(const QByteArray& text) {
    const auto isOn = [&](const char* key) { return ValueOf(text, key).toLower() != "n"; };
    const auto read = [&](const char* key, std::chrono::milliseconds& timeout) {
        if (const int value = ValueOf(text, key).toInt(); value > 0)
            timeout = std::chrono::milliseconds(value);
    };

    LinkOptions options{.ping = isOn("Ping_Enable"), .usePcTime = isOn("UsePCTime")};
    read("Ping_Timeout", options.pingTimeout);
    read("Get_Timeout", options.getTimeout);
    read("Set_Timeout", options.setTimeout);
    return options;
}

std::chrono::milliseconds LinkOptions::SilenceLimit() const {
    return ping ? pingTimeout : std::chrono::seconds(30);
}

}  // namespace kelvo::optolink
