#include "core/site/ChannelLine.h"

namespace kelvo {
namespace {

constexpr std::pair<LinkStatus, Text> kStatusTexts[] = {
    {LinkStatus::Streaming, Text::Connect},
    {LinkStatus::VideoLoss, Text::VideoLoss},
    {LinkStatus::LoginRefused, Text::AuthorizeFailed},
    {LinkStatus::Unreachable, Text::ConnectFailed},
    {LinkStatus::ConnectionFull, Text::ConnectionFull},
    {LinkStatus::LimitationFull, Text::LimitationFull},
    {LinkStatus::UnknownType, Text::CantDetectType},
    {LinkStatus::UnsupportedType, Text::UnsupportedType},
};

}  // namespace

QString LinkStatusText(LinkStatus status) {
    const auto found = std::ranges::find(kStatusTexts, status, &std::pair<LinkStatus, Text>::first);
    return UiText(found != std::end(kStatusTexts) ? found->second : Text::Disconnect);
}

}  // namespace kelvo
