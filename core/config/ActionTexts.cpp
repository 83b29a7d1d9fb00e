#include "core/config/ActionTexts.h"

#include <QRegularExpression>

namespace kelvo {
namespace {

int NumberAfter(const QString& key, const QString& text, int fallback) {
    const QRegularExpressionMatch match = QRegularExpression(key + R"(\s*([-+]?\d*))").match(text);
    return match.hasMatch() ? match.captured(1).toInt() : fallback;
}

}  // namespace

SoundAction SoundAction::Parse(const QString& text, SoundKind kindIfMissing) {
    // The file's name is free text, in which no key is to be looked for.
    const QString numbers = text.section("File=", 0, 0);
    return {NumberAfter("Life=", numbers, 0), SoundKind(NumberAfter("Method=", numbers, int(kindIfMissing))),
            text.section("File=", 1)};
}

QString SoundAction::ToText() const {
    return QString("Life=%1&Method=%2&File=").arg(seconds).arg(int(kind)) + file;
}

PopUpAction PopUpAction::Parse(const QString& text, int channelIfMissing) {
    return {std::max(NumberAfter("^Ch=", text, channelIfMissing + 1), 0) - 1, NumberAfter("&Life=", text, 0)};
}

QString PopUpAction::ToText() const {
    return QString("Ch=%1&Life=%2").arg(channel + 1).arg(seconds);
}

std::optional<int> PresetAction::Item::Number() const {
    return !label.isEmpty() && label.front().isDigit() ? std::optional(NumberAfter("^", label, 0))
                                                       : std::nullopt;
}

PresetAction PresetAction::Parse(const QString& text) {
    static const QRegularExpression kItem(R"(Ch=\s*(\d+)[^;]*?Start=([^;]*);)");
    PresetAction action;
    for (const QRegularExpressionMatch& item : kItem.globalMatch(text))
        action.items.push_back({item.captured(1).toInt() - 1, item.captured(2)});
    return action;
}

QString PresetAction::ToText() const {
    QString text;
    for (auto [channel, label] : items)
        text += QString("Ch=%1&Start=").arg(channel + 1) + label.remove(';') + ';';
    return text;
}

QString InitialActionText(ActionType type, int channel) {
    if (type == ActionType::PlaySound)
        return "Life=0&Method=0";
    return type == ActionType::PopUp ? PopUpAction{channel}.ToText() : QString();
}

}  // namespace kelvo
