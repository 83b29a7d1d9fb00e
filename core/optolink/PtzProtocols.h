#pragma once

#include <QString>
#include <cstdint>
#include <span>

namespace kelvo {

// A PTZ protocol, and the controls that windows offer for it.
struct PtzProtocol {
    const char* name;
    bool speed;
    bool presets;
    bool scan;
    bool movement;
    bool focus;
    bool zoom;
    bool iris;
    bool patrol;
    bool osd;
    bool osdKeys;
    bool tour;
    bool tourNumber;
    bool deviceId;
    bool baudRate;
    bool heldMoves;     // press and hold; its scans and tours have no stop key
    bool alarmPresets;  // alarm points can be tied to presets
};

// Row 0, "-----", is no protocol and offers nothing. Row n has the bit 1 << (n - 1).
std::span<const PtzProtocol> PtzProtocols();

// These give row 0 when nothing matches.
const PtzProtocol& PtzProtocolNamed(const QString& name);
// The row of the highest set bit; takes the answer of CCamera::SupportsPTZ.
const PtzProtocol& PtzProtocolOfBit(uint32_t bits);

// 0 for "-----" and for an unknown name.
uint32_t PtzProtocolBit(const QString& name);

}  // namespace kelvo
