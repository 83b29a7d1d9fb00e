#pragma once

#include <chrono>
#include <span>

#include "core/protocol/CommandPayload.h"

namespace kelvo::VORN_NET {

// Every request, under its name on the wire. The numbers never travel.
enum class e_Net_Command {
#define KELVO_COMMAND(code, name, ...) name = code,
#include "core/protocol/CommandTable.inc"
#undef KELVO_COMMAND
};
using Command = e_Net_Command;

// Which connection a client sends a request on, and where the channel's number travels.
enum class Route {
    Control,  // the control connection
    Stream,   // a channel's connection; the number does not travel
    Channel,  // a channel's connection; the number is the request's first value
    Echoed,   // the same, and the reply's first value too
};

// Whom the recorder serves.
enum class Access { Login, Setting, Control, Search, MapOrSetting, Unserved };

// Whether a request that is carried out gives a line in the server log.
enum class Logging { Quiet, Logged };

// What it costs when a request reaches the recorder late, or twice. This decides how long a client's
// request may wait behind an answer that is late or lost, and whether it is ever refused.
enum class Cost {
    Harmless,  // neither costs anything: a read, a whole block of settings, a stop
    Once,      // late costs nothing, twice would: a playback's or a search's steps, a file
    Soon,      // twice costs nothing, late would: a go-to, which moves the head when nobody expects it
    Harmful,   // both do harm: a switch, a start, a step, a preset stored or removed
};

// Whether a second send costs nothing, so that a client may send it again for an answer that is due.
constexpr bool MaySendTwice(Cost cost) {
    return cost == Cost::Harmless || cost == Cost::Soon;
}
// Whether it is carried out however long it waited in the line: not where its client has given it up.
constexpr bool MayComeLate(Cost cost) {
    return cost == Cost::Harmless || cost == Cost::Once;
}

// How soon the recorder answers. Only the answers given at once time the line between client and recorder,
// which decides how long a request's answer may take before it is overdue.
enum class Pace {
    AtOnce,     // from what it holds: it asks no camera and waits for no save
    AfterWork,  // once a camera, a save, a disk or a search has done its part, or not at all
};

// A client that sends "GetLineBeat" sends something on that connection at least this often, so that
// the recorder can tell how long a request of it may have waited in the line at most: one that reaches it
// after a silence has waited through that silence.
inline constexpr std::chrono::milliseconds kLineBeat{1000};
// How long a switch, a start, a step, a go-to or a preset store may have waited in the line, as the
// recorder reckons it, and still be carried out. The reckoning is the least that it can have waited: it
// may have been sent as early as the beat before it, a beat and a quarter earlier. Its client gives it up
// 5 s after sending it, so the two together stay below, with room for the camera to act on what came
// before it, such as a step.
inline constexpr std::chrono::milliseconds kMostLineWait{3000};

struct CommandRow {
    Command code;
    std::string_view name;
    CommandKind kind;
    Route route;
    std::string_view reply;  // empty: there is none
    Access access;
    Logging logging;
    Cost cost;
    Pace pace;

    bool NamesChannel() const { return route == Route::Channel || route == Route::Echoed; }
};

std::span<const CommandRow> CommandTable();
const CommandRow& RowOf(Command command);
// Null for an unknown name. Names are compared byte for byte.
const CommandRow* FindCommand(std::string_view name);

// What the recorder sends without a request.
inline constexpr char kEventNotice[] = "AckEventOccur";
inline constexpr char kDeleteConnectionNotice[] = "ServerReqDeleteConnection";
// Our own: stands in the line for the answer to a request that the recorder did not carry out, as it had
// waited in the line for longer than kMostLineWait. Its values are the request's name and its channel
// (kNoChannelNamed for one that names none).
inline constexpr char kNotCarriedOutNotice[] = "AckNotCarriedOut";
inline constexpr int32_t kNoChannelNamed = -1;
// Our own: tells, after its answer, that a request answered at once (as its client times the line by that
// answer) was not carried out after all, as its camera's queue held it until after its client had given it
// up. Its values are those of kNotCarriedOutNotice. A client that does not know it ignores it.
inline constexpr char kGivenUpNotice[] = "ServerReqNotCarriedOut";
// Our own: tells a client, unasked, the outputs of a channel as the recorder holds them once they have
// changed, whoever changed them. Its values are the channel and the block of "AckCameraSet_Output_State".
// It goes on each connection that has read them; a client that does not know it ignores it.
inline constexpr char kOutputsNotice[] = "ServerReqOutputState";
// Our own: the flags that the recorder gives behind the number of a beat's answer, for the requests that
// it takes beyond those it always took. A recorder that answers with the number alone takes none of them,
// and ignores them as unknown.
inline constexpr int32_t kTakesOutputClicks = 1;  // "SetOutputClick" and "SetOutputTiming"
inline constexpr int32_t kRecorderTakes = kTakesOutputClicks;

}  // namespace kelvo::VORN_NET
