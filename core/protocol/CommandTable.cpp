#include "core/protocol/CommandTable.h"

#include <algorithm>

namespace kelvo::VORN_NET {
namespace {

constexpr CommandRow kCommands[] = {
#define KELVO_COMMAND(code, name, kind, route, reply, access, log, cost, pace) \
    {Command::name,  #name,        CommandKind::kind, Route::route, reply,     \
     Access::access, Logging::log, Cost::cost,        Pace::pace},
#include "core/protocol/CommandTable.inc"
#undef KELVO_COMMAND
};

constexpr bool CodesAreUnique() {
    return std::ranges::all_of(kCommands, [](const CommandRow& row) {
        return std::ranges::count(kCommands, row.code, &CommandRow::code) == 1;
    });
}
static_assert(CodesAreUnique());
static_assert(std::ranges::all_of(kCommands, [](const CommandRow& row) {
    return row.kind != CommandKind::Get || row.cost == Cost::Harmless;
}));

}  // namespace

std::span<const CommandRow> CommandTable() {
    return kCommands;
}

const CommandRow& RowOf(Command command) {
    return *std::ranges::find(kCommands, command, &CommandRow::code);
}

const CommandRow* FindCommand(std::string_view name) {
    const auto found = std::ranges::find(kCommands, name, &CommandRow::name);
    return found != std::end(kCommands) ? found : nullptr;
}

}  // namespace kelvo::VORN_NET
