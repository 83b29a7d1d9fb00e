#pragma once

#include "core/foundation/Texts.h"
#include "core/optolink/Requests.h"

namespace kelvo {

// A log line about a channel: "Ch 01 - <text>".
inline QString ChannelLine(int channel, const QString& text) {
    return UiText(Text::Ch) + QString::asprintf(" %02d - ", channel + 1) + text;
}

// What a pane and the system log say of a camera's link, such as "Video Loss".
QString LinkStatusText(LinkStatus status);

}  // namespace kelvo
