#include "core/local/commands/CommandCall.h"

#include "core/foundation/Texts.h"

namespace kelvo::VORN_NET {

void CommandCall::LogRemoteCommand(std::string_view name) const {
    logs_->WriteLog(LogKind::Server, UiText(Text::LogRemoteCommand, from_.Account.User, from_.Client.channel,
                                            QString::fromLatin1(name.data(), std::ssize(name))));
}

}  // namespace kelvo::VORN_NET
