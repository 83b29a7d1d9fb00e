#pragma once

#include "core/config/CameraSettings.h"

namespace kelvo {

// The parameter texts of an ActionMap, which are stored and sent as they stand. A text that breaks the
// grammar is read as far as it follows it. Channels count from 0 here and from 1 in the texts.

// "Life=<seconds>&Method=<0 buzzer, 1 file>&File=<path>"
struct SoundAction {
    int seconds = 0;  // 0 or less: no limit
    SoundKind kind = SoundKind::Buzzer;
    QString file;

    static SoundAction Parse(const QString& text, SoundKind kindIfMissing);
    QString ToText() const;
};

// "Ch=<channel>&Life=<seconds>"
struct PopUpAction {
    int channel = -1;  // -1: none
    int seconds = 0;   // 0 or less: it stays

    static PopUpAction Parse(const QString& text, int channelIfMissing);
    QString ToText() const;
};

// A run of "Ch=<channel>&Start=<label>;"
struct PresetAction {
    struct Item {
        int channel = 0;  // not checked
        QString label;    // as in "12:Door"

        std::optional<int> Number() const;
    };

    std::vector<Item> items;

    static PresetAction Parse(const QString& text);
    // A label loses its semicolons, which would end the item.
    QString ToText() const;
};

// What a new action of an event of `channel` starts with.
QString InitialActionText(ActionType type, int channel);

}  // namespace kelvo
