#pragma once

#include "core/commands/OutputBlock.h"

namespace kelvo::VORN_NET {

constexpr int kNoOutputs = -1;  // an OutputMode

// What a "SetGPIO" does to one output.
enum class OutputEffect {
    Nothing,
    SwitchOn,
    SwitchOff,
    CameraPulse,    // switched on, and the relay falls back by itself
    RecorderPulse,  // switched on, and the recorder switches it off after the block's interval
};

// The rule for one output of a block: by whether the block's mode pulses, whether the relays pulse as
// the recorder holds them, whether the block asks the output on (in delay mode: to pulse), and whether
// the recorder holds it on. A click does what its button showed: a click that pulses pulses, even where
// the relays latch now; an "off" where the relays pulse, or where the output is off already, switches
// nothing; an "on" where they pulse pulses.
struct OutputRule {
    bool blockPulses;
    bool heldPulses;
    bool asksOn;
    bool heldOn;
    OutputEffect effect;
};

inline constexpr OutputRule kOutputRules[] = {
    // on and off, as the relays are
    {false, false, false, false, OutputEffect::Nothing},
    {false, false, true, false, OutputEffect::SwitchOn},
    {false, false, false, true, OutputEffect::SwitchOff},
    {false, false, true, true, OutputEffect::Nothing},
    // on and off, but the relays pulse now
    {false, true, false, false, OutputEffect::Nothing},
    {false, true, true, false, OutputEffect::CameraPulse},
    // a pulse, but the relays latch now: one that is latched on is left so, one not known is pulsed
    {true, false, false, false, OutputEffect::Nothing},
    {true, false, true, false, OutputEffect::RecorderPulse},
    {true, false, false, true, OutputEffect::Nothing},
    {true, false, true, true, OutputEffect::Nothing},
    // a pulse, as the relays are
    {true, true, false, false, OutputEffect::Nothing},
    {true, true, true, false, OutputEffect::CameraPulse},
};

const OutputRule& RuleFor(bool blockPulses, bool heldPulses, bool asksOn, bool heldOn);

struct BlockEffect {
    std::array<OutputEffect, sys_camera_set::kOutputCount> outputs{};
    // It asks nothing of any output and brings a mode or an interval that the recorder does not hold: a
    // save. A new mode brings every output to rest.
    bool saves = false;
    // It switches outputs in another mode than the recorder holds: another party has changed the mode
    // since the client read it.
    bool isForeign = false;

    bool Clicks() const {
        return std::ranges::any_of(outputs, [](OutputEffect one) { return one != OutputEffect::Nothing; });
    }
};

// What `sent` does where the recorder holds `held`. The states of a block are raw, as the record keeps
// them: an output is on where its state differs from its normally-closed flag; in delay mode a state
// that is set asks for a pulse.
//
// A block on and off asks only for the outputs that its sender turned over: where the recorder has told
// the sender's connection the outputs in the block's mode (`told`), those whose states
// differ from the told ones, so that an output switched elsewhere since is not switched back by a click
// of another; a block that asks for none of them is no click, and a save only where it brings another
// mode or interval than the one held. Untold, a block that comes where the relays pulse now asks only for
// the outputs whose states differ from `latchedBefore`, the states that the outputs had when they last
// latched, which such a client still shows for the others.
BlockEffect EffectOf(const sys_camera_set& held, const sys_camera_set& sent,
                     const std::array<bool, sys_camera_set::kOutputCount>& latchedBefore,
                     const OutputStateBlock* told = nullptr);

}  // namespace kelvo::VORN_NET
