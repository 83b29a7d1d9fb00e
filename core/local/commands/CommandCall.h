#pragma once

#include "core/local/server/StreamingServer.h"
#include "core/protocol/CommandTable.h"

namespace kelvo::VORN_NET {

// One request or notice that is being served. A handler that answers later keeps a copy; any thread may
// use it.
class CommandCall {
public:
    static constexpr int kNoChannel = -1;

    // `ticket` is held until the last copy of the call is gone.
    CommandCall(const CommandRow& row, Connect_Info from, int channel, CLogFileManager& logs,
                std::shared_ptr<void> ticket = {}, std::chrono::milliseconds waited = {})
        : row_(&row),
          from_(std::move(from)),
          channel_(channel),
          logs_(&logs),
          ticket_(std::move(ticket)),
          waited_(waited),
          givenUp_(std::chrono::steady_clock::now() - waited + kMostLineWait) {}

    const Connect_Info& From() const { return from_; }
    const CommandRow& Row() const { return *row_; }
    bool Has(Right right) const { return from_.Account.Has(right); }
    // The channel, known to exist, that the request begins with or the notice is about; or kNoChannel.
    int Channel() const { return channel_; }
    // How long the request has waited in the line at least, as far as its connection's beat tells; 0 for
    // a connection that does not beat.
    std::chrono::milliseconds Waited() const { return waited_; }
    // When its client gives it up, as far as the recorder can tell: after this, no camera hears it.
    std::chrono::steady_clock::time_point GivenUpAt() const { return givenUp_; }

    // The same call, whose reply and notice that it was not carried out end with `echo`, by which its
    // client tells the answers of requests of one name apart where they may come in another order.
    CommandCall Echoing(int32_t echo) const {
        CommandCall echoing = *this;
        echoing.echo_ = echo;
        return echoing;
    }

    // Sends the row's reply: the channel if the row echoes it, then `values`, then the echo if there is
    // one. Logs if the row says so.
    void Reply(const auto&... values) const {
        PayloadWriter writer(CommandKind::Answer, row_->reply);
        if (row_->route == Route::Echoed)
            writer(int32_t(channel_));
        writer(values...);
        writer(echo_);
        if (row_->logging == Logging::Logged)
            LogRemoteCommand(row_->reply);
        SendReplyPacket(from_.Client, writer.Data());
    }

    // For a logged request that has no reply.
    void LogRemoteCommand(std::string_view name) const;
    // A line in the server log that it was not carried out, which ends with `why`.
    void LogNotCarriedOut(const QString& why) const;
    // The same, and kNotCarriedOutNotice in the reply's place.
    void RefuseAsLate(const QString& why) const;
    // The same, and kGivenUpNotice after the reply that went at once.
    void TellGivenUp(const QString& why) const;
    // kNotCarriedOutNotice in the reply's place, where the reason is logged already.
    void TellNotCarriedOut() const { SendNotCarriedOut(kNotCarriedOutNotice); }

private:
    void SendNotCarriedOut(const char* notice) const;

    const CommandRow* row_;
    Connect_Info from_;
    int channel_;
    CLogFileManager* logs_;
    std::shared_ptr<void> ticket_;
    std::chrono::milliseconds waited_;
    std::chrono::steady_clock::time_point givenUp_;
    std::optional<int32_t> echo_;
};

// Runs `act`, whose camera writes are the call's click where its row may not come late (see ClickFate):
// one that its camera's queue still holds when its client gives it up is not sent, and is noted in the
// server log then. A row that the recorder answers after its work is answered once the first write has gone
// out to its camera, or, where that was given up, with kNotCarriedOutNotice; one answered at once, as
// its client times the line by it, and one that made no write, at once, and where its write was given up,
// kGivenUpNotice follows.
void ReplyOnceSent(const CommandCall& call, const std::function<void()>& act);

}  // namespace kelvo::VORN_NET
