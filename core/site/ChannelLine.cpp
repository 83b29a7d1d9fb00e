#include "core/site/ChannelLine.h"

#include "core/foundation/Translator.h"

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

QString CauseText(const LinkFailure& failure) {
    using enum LinkFailure::Cause;
    switch (failure.cause) {
        case NoAnswer:
            return Translate("The camera does not answer");
        case ConnectionRefused:
            return Translate("The camera refuses the connection");
        case NoRoute:
            return Translate("There is no route to the camera");
        case UnknownName:
            return Translate("The camera's name is not known");
        case Answered:
            return failure.detail.isEmpty() ? QString()
                                            : Translate("The camera answers %1").arg(failure.detail);
        case NoStream:
            return Translate("The camera answers, but not with a stream");
        case Other:
            break;
    }
    return failure.detail;
}

}  // namespace

QString LinkFailureText(const LinkFailure& failure) {
    const QString cause = CauseText(failure);
    if (failure.status == LinkStatus::Unreachable)
        return cause;
    return cause.isEmpty() ? LinkStatusText(failure.status) : LinkStatusText(failure.status) + " - " + cause;
}

QString LinkFailureLine(const LinkFailure& failure) {
    const QString text = LinkFailureText(failure);
    if (failure.status != LinkStatus::Unreachable)
        return text;
    const QString head = LinkStatusText(failure.status);
    return text.isEmpty() ? head : head + " - " + text;
}

QString LinkStatusText(LinkStatus status) {
    const auto found = std::ranges::find(kStatusTexts, status, &std::pair<LinkStatus, Text>::first);
    return UiText(found != std::end(kStatusTexts) ? found->second : Text::Disconnect);
}

}  // namespace kelvo
