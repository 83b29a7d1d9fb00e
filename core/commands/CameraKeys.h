#pragma once

#include <chrono>

#include "core/optolink/Ptz.h"
#include "core/protocol/CommandTable.h"

namespace kelvo::VORN_NET {

// A move that a client holds lasts only while the client speaks: it repeats the start this often while
// the key is held, and the recorder stops a move whose start has not come again for kHeldMoveSilence.
inline constexpr std::chrono::milliseconds kHeldMoveRepeat{2000};
inline constexpr std::chrono::milliseconds kHeldMoveSilence{8000};
static_assert(kHeldMoveBound > kHeldMoveRepeat);

inline constexpr bool IsHeldStart(PtzOperation operation) {
    return operation == PtzOperation::StartUp || operation == PtzOperation::StartDown ||
           operation == PtzOperation::StartLeft || operation == PtzOperation::StartRight;
}

// What follows the channel in a PTZ request.
enum class PtzValues { None, Number, AlarmPointAndPreset };

struct PtzKeyRow {
    Command command;
    PtzOperation operation;
    PtzValues values = PtzValues::None;
};

inline constexpr PtzKeyRow kPtzKeys[] = {
    {Command::SetPTZ_UP, PtzOperation::Up},
    {Command::SetPTZ_LEFT, PtzOperation::Left},
    {Command::SetPTZ_DOWN, PtzOperation::Down},
    {Command::SetPTZ_RIGHT, PtzOperation::Right},
    {Command::SetPTZ_UP_START, PtzOperation::StartUp},
    {Command::SetPTZ_LEFT_START, PtzOperation::StartLeft},
    {Command::SetPTZ_DOWN_START, PtzOperation::StartDown},
    {Command::SetPTZ_RIGHT_START, PtzOperation::StartRight},
    {Command::SetPTZ_STOP, PtzOperation::Stop},
    {Command::SetPTZ_HOME, PtzOperation::Home},
    {Command::SetPTZ_UR, PtzOperation::UpRight},
    {Command::SetPTZ_UL, PtzOperation::UpLeft},
    {Command::SetPTZ_DR, PtzOperation::DownRight},
    {Command::SetPTZ_DL, PtzOperation::DownLeft},
    {Command::SetPTZ_DEVICEID, PtzOperation::SetDeviceId, PtzValues::Number},
    {Command::SetPTZ_SPEED, PtzOperation::SetSpeed, PtzValues::Number},
    {Command::SetPTZ_ZOOMIN, PtzOperation::ZoomIn},
    {Command::SetPTZ_ZOOMOUT, PtzOperation::ZoomOut},
    {Command::SetPTZ_FOCUSIN, PtzOperation::FocusIn},
    {Command::SetPTZ_FOCUSOUT, PtzOperation::FocusOut},
    {Command::SetPTZ_IRISOPEN, PtzOperation::IrisOpen},
    {Command::SetPTZ_IRISCLOSE, PtzOperation::IrisClose},
    {Command::SetPTZ_AUTOSCAN, PtzOperation::AutoScan},
    {Command::SetPTZ_STOPSCAN, PtzOperation::StopScan},
    {Command::SetPTZ_AUTOPATROL, PtzOperation::AutoPatrol},
    {Command::SetPTZ_STOPPATROL, PtzOperation::StopPatrol},
    {Command::SetPTZ_AUTOTOUR, PtzOperation::AutoTour, PtzValues::Number},
    {Command::SetPTZ_STOPTOUR, PtzOperation::StopTour},
    {Command::SetPTZ_OSD_MENU, PtzOperation::OsdMenu},
    {Command::SetPTZ_POINT, PtzOperation::GoToPreset, PtzValues::Number},
    {Command::SetPTZ_ALARM_PRESET, PtzOperation::SetAlarmPreset, PtzValues::AlarmPointAndPreset},
};

struct DvrKeyRow {
    Command command;
    DvrKey key;
};

inline constexpr DvrKeyRow kDvrKeys[] = {
    {Command::SetDVR_UP, DvrKey::Up},           {Command::SetDVR_DOWN, DvrKey::Down},
    {Command::SetDVR_LEFT, DvrKey::Left},       {Command::SetDVR_RIGHT, DvrKey::Right},
    {Command::SetDVR_AUTO, DvrKey::Auto},       {Command::SetDVR_QUAD, DvrKey::Quad},
    {Command::SetDVR_SELECT, DvrKey::Select},   {Command::SetDVR_ENTER, DvrKey::Enter},
    {Command::SetDVR_FRW, DvrKey::FastRewind},  {Command::SetDVR_RW, DvrKey::Rewind},
    {Command::SetDVR_PRW, DvrKey::StepBack},    {Command::SetDVR_STOP, DvrKey::Stop},
    {Command::SetDVR_PFW, DvrKey::StepForward}, {Command::SetDVR_PLAY, DvrKey::Play},
    {Command::SetDVR_FFW, DvrKey::FastForward}, {Command::SetDVR_CH1, DvrKey(1)},
    {Command::SetDVR_CH2, DvrKey(2)},           {Command::SetDVR_CH3, DvrKey(3)},
    {Command::SetDVR_CH4, DvrKey(4)},           {Command::SetDVR_CH5, DvrKey(5)},
    {Command::SetDVR_CH6, DvrKey(6)},           {Command::SetDVR_CH7, DvrKey(7)},
    {Command::SetDVR_CH8, DvrKey(8)},           {Command::SetDVR_CH9, DvrKey(9)},
    {Command::SetDVR_CH10, DvrKey(10)},         {Command::SetDVR_CH11, DvrKey(11)},
    {Command::SetDVR_CH12, DvrKey(12)},         {Command::SetDVR_CH13, DvrKey(13)},
    {Command::SetDVR_CH14, DvrKey(14)},         {Command::SetDVR_CH15, DvrKey(15)},
    {Command::SetDVR_CH16, DvrKey(16)},
};

}  // namespace kelvo::VORN_NET
