#include "core/local/commands/CommandCall.h"

#include <QCoreApplication>
#include <QTimer>

#include "core/foundation/Texts.h"
#include "core/video/camera/ClickFate.h"

namespace kelvo::VORN_NET {

void CommandCall::LogRemoteCommand(std::string_view name) const {
    logs_->WriteLog(LogKind::Server, UiText(Text::LogRemoteCommand, from_.Account.User, from_.Client.channel,
                                            QString::fromLatin1(name.data(), std::ssize(name))));
}

void CommandCall::LogNotCarriedOut(const QString& why) const {
    logs_->WriteLog(LogKind::Server,
                    QString("User: %1 CH: %2 Command: %3 was not carried out, as %4")
                        .arg(from_.Account.User)
                        .arg(from_.Client.channel)
                        .arg(QString::fromLatin1(row_->name.data(), qsizetype(row_->name.size())), why));
}

void CommandCall::RefuseAsLate(const QString& why) const {
    LogNotCarriedOut(why);
    SendNotCarriedOut(kNotCarriedOutNotice);
}

void CommandCall::TellGivenUp(const QString& why) const {
    LogNotCarriedOut(why);
    SendNotCarriedOut(kGivenUpNotice);
}

void CommandCall::SendNotCarriedOut(const char* notice) const {
    const QByteArray name(row_->name.data(), qsizetype(row_->name.size()));
    SendReplyPacket(from_.Client,
                    EncodeCommand(CommandKind::Answer, notice, name,
                                  int32_t(row_->NamesChannel() ? channel_ : kNoChannelNamed), echo_));
}

void ReplyOnceSent(const CommandCall& call, const std::function<void()>& act) {
    if (MayComeLate(call.Row().cost)) {
        act();
        return call.Reply();
    }
    const bool isAnsweredAtOnce = call.Row().pace == Pace::AtOnce;
    const auto fate = std::make_shared<ClickFate>(call.GivenUpAt(), [call, isAnsweredAtOnce](bool sent) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), [call, sent, isAnsweredAtOnce] {
            constexpr char kWhy[] = "its camera's queue held it until after its client had given it up";
            if (sent && !isAnsweredAtOnce)
                call.Reply();
            else if (!sent && isAnsweredAtOnce)
                call.TellGivenUp(kWhy);
            else if (!sent)
                call.RefuseAsLate(kWhy);
        });
    });
    {
        const ClickFate::Scope scope(fate);
        act();
    }
    if (isAnsweredAtOnce || !fate->IsUsed())
        call.Reply();
    // One that still waits in its camera's queue when its client gives it up is told so then, not only once
    // the camera is done with what came before it.
    if (fate->IsUsed()) {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(fate->GivenUpAt() - ClickFate::Clock::now());
        QTimer::singleShot(std::max(left, std::chrono::milliseconds(0)), QCoreApplication::instance(),
                           [waiting = std::weak_ptr(fate)] {
                               if (const auto fate = waiting.lock())
                                   fate->Tell(false);
                           });
    }
}

}  // namespace kelvo::VORN_NET
