#pragma once

#include "core/foundation/Texts.h"

namespace kelvo {

// A log line about a channel: "Ch 01 - <text>".
inline QString ChannelLine(int channel, const QString& text) {
    return UiText(Text::Ch) + QString::asprintf(" %02d - ", channel + 1) + text;
}

}  // namespace kelvo
