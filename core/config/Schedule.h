#pragma once

#include <array>
#include <vector>

#include "core/config/RecordFields.h"
#include "core/platform/Time.h"

namespace kelvo {

// When a channel records. The numbers are stored and travel on the wire.
enum class RecordMode : int32_t {
    None = 0,
    Normal = 1,  // continuously
    Motion = 2,
    Event = 3,  // on alarm-input events
    MotionAndEvent = 4,
};

// A recording mode for every hour of the week.
struct WeeklyPlan {
    static constexpr int kHours = 24;
    static constexpr int kDays = 7;

    std::array<std::array<RecordMode, kDays>, kHours> Modes{};  // [hour][day], Monday first

    RecordMode At(FileTime time) const;
    bool operator==(const WeeklyPlan&) const = default;
};

// A recording mode for one period, both ends included, on top of the weekly plan.
struct certain_scheduale_time {
    FileTime StartTime;
    FileTime StopTime;
    RecordMode RecMode = RecordMode::None;

    bool operator==(const certain_scheduale_time&) const = default;
};

using CertainSchedule = std::vector<certain_scheduale_time>;

// Each hour of the week is a value of its own.
template <>
struct FieldsOf<WeeklyPlan> {
    static auto Of(auto& plan) { return std::tie(plan.Modes); }
};
static_assert(ListsEveryField<WeeklyPlan>);

// Periods are known by their start and stop (the second of two alike by being the second), and a period's
// mode is its value: one that `edited` removed leaves `stored`, one that it added joins the end of
// `stored` unless `stored` has it already, and a mode changed in it goes over the stored period's.
void TakeEdits(const CertainSchedule& base, const CertainSchedule& edited, CertainSchedule& stored);

// The plan's mode at `time`, widened by every period that holds it. A period never narrows it.
RecordMode RecordModeAt(const WeeklyPlan& plan, const CertainSchedule& periods, FileTime time);

}  // namespace kelvo
