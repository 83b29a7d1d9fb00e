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
// Why a link failed, as "Authorize Failed - The camera answers RTSP 401 Unauthorized" or "The camera does
// not answer". For an unreachable camera it leaves out "Connect Failed", which the caller says first.
QString LinkFailureText(const LinkFailure& failure);
// The same for the system log, which names the status first: "Connect Failed - The camera does not answer".
QString LinkFailureLine(const LinkFailure& failure);

}  // namespace kelvo
