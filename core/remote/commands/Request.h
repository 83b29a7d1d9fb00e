#pragma once

#include "core/protocol/CommandTable.h"
#include "core/remote/commands/ConnectionKeeper.h"

namespace kelvo::VORN_NET {

// A request that is ready to be sent.
class Request {
public:
    // For the control connection.
    template <class... Values>
    Request(Command command, const Values&... values) : Request(kControlLink, command, values...) {}

    // For a channel's connection. The channel goes before `values` if the command's row says so.
    template <class... Values>
    Request(int channel, Command command, const Values&... values) : row_(&RowOf(command)), link_(channel) {
        PayloadWriter writer(row_->kind, row_->name);
        if (row_->NamesChannel())
            writer(int32_t(channel));
        writer(values...);
        payload_ = writer.Data();
    }

    const CommandRow& Row() const { return *row_; }
    int Link() const { return link_; }
    const QByteArray& Payload() const { return payload_; }
    // What the recorder sends back in the answer and in its notice that it did not carry the request out,
    // where it does (see PendingAnswers); the payload does not change, so a request whose values do not
    // name its echo carries it as its last value.
    // `olderEcho` is what an older recorder sends back in its place.
    Request Echoing(int32_t echo, int32_t olderEcho = -1) const {
        Request echoing = *this;
        echoing.echo_ = echo;
        echoing.olderEcho_ = olderEcho;
        return echoing;
    }
    int32_t Echo() const { return echo_; }
    int32_t OlderEcho() const { return olderEcho_; }
    // What a late or a second send of it costs: the row's, unless this one says otherwise, as a save whose
    // block switches something only where it changes what the recorder holds.
    Request Costing(Cost cost) const {
        Request costing = *this;
        costing.cost_ = cost;
        return costing;
    }
    Cost GetCost() const { return cost_.value_or(row_->cost); }

private:
    const CommandRow* row_;
    int link_;
    QByteArray payload_;
    int32_t echo_ = -1;
    int32_t olderEcho_ = -1;
    std::optional<Cost> cost_;
};

// An answer without values.
struct Receipt {};
void Fields(auto&, MaybeConst<Receipt> auto&) {}

}  // namespace kelvo::VORN_NET
