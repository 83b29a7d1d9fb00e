#include "core/optolink/PtzProtocols.h"

#include <algorithm>
#include <bit>

namespace kelvo {
namespace {

// clang-format off
constexpr PtzProtocol kProtocols[] = {
    //                      spd pre scn mov foc zom iri pat osd key tou no. id  bd  hld alm
    {"-----",               0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0},
    {"Kappa-7R",            1,  0,  1,  1,  0,  0,  0,  1,  0,  0,  0,  0,  1,  1,  0,  0},
    {"Panasonic-CS850",     1,  1,  1,  1,  1,  1,  0,  0,  0,  0,  0,  0,  1,  1,  0,  0},
    {"DynaColor-D",         1,  1,  1,  1,  1,  1,  1,  1,  0,  0,  0,  0,  1,  1,  0,  0},
    {"Lilin PIH-7600",      1,  1,  1,  1,  1,  1,  1,  1,  0,  0,  0,  0,  1,  1,  0,  0},
    {"PELCO-D",             1,  1,  0,  1,  1,  1,  1,  1,  0,  0,  0,  0,  1,  1,  0,  0},
    {"PELCO-P",             1,  1,  0,  1,  1,  1,  1,  1,  0,  0,  0,  0,  1,  1,  0,  0},
    {"DMP-15H1",            1,  1,  0,  1,  1,  0,  0,  1,  0,  0,  0,  0,  1,  1,  0,  0},
    {"PT",                  1,  1,  1,  1,  0,  0,  0,  1,  0,  0,  0,  0,  0,  0,  0,  0},
    {"PTZ",                 1,  1,  1,  1,  1,  1,  1,  1,  0,  0,  0,  0,  0,  0,  0,  0},
    {"Sony-D30",            1,  0,  0,  1,  0,  1,  0,  0,  0,  0,  0,  0,  1,  1,  0,  0},
    {"VC2000",              1,  0,  1,  1,  1,  1,  1,  0,  0,  0,  0,  0,  1,  1,  0,  0},
    {"KALATEL KTD-127",     1,  0,  1,  1,  1,  1,  1,  0,  0,  0,  0,  0,  1,  1,  0,  0},
    {"SEEKU SKC-64 Series", 1,  1,  0,  1,  1,  1,  1,  0,  0,  0,  0,  0,  1,  1,  0,  0},
    {"MD1000",              1,  0,  0,  1,  0,  1,  0,  0,  0,  0,  0,  0,  1,  1,  0,  0},
    {"TC615II",             1,  0,  1,  1,  1,  1,  1,  0,  0,  0,  0,  0,  1,  1,  0,  0},
    {"PT-101",              1,  0,  0,  1,  0,  1,  0,  0,  0,  0,  0,  0,  1,  1,  0,  0},
    {"HD600",               1,  0,  0,  1,  0,  1,  0,  0,  0,  0,  0,  0,  1,  1,  0,  0},
    {"SkyEye SD-2",         1,  1,  0,  1,  1,  1,  1,  0,  0,  0,  0,  0,  1,  1,  0,  0},
    {"KT-831",              1,  0,  1,  1,  1,  1,  1,  0,  0,  0,  0,  0,  1,  1,  0,  0},
    {"VT-2001",             1,  0,  1,  1,  1,  1,  1,  0,  0,  0,  0,  0,  1,  1,  0,  0},
    {"AD232",               1,  1,  1,  1,  1,  1,  1,  0,  0,  0,  0,  0,  1,  1,  0,  0},
    {"Dennard",             1,  1,  1,  1,  1,  1,  1,  0,  0,  0,  0,  0,  1,  1,  0,  0},
    {"DVR",                 1,  1,  1,  1,  0,  1,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0},
    {"SONY SNC-P5",         1,  1,  0,  1,  0,  1,  0,  1,  0,  0,  0,  0,  1,  1,  0,  0},
    {"EverFocus",           1,  1,  0,  1,  1,  1,  1,  1,  1,  1,  0,  0,  1,  1,  0,  0},
    {"DynaColor-Y",         1,  1,  1,  1,  1,  1,  1,  0,  0,  0,  0,  0,  1,  1,  0,  0},
    {"24",                  1,  1,  1,  1,  1,  1,  0,  0,  1,  0,  1,  1,  1,  0,  1,  1},
};
// clang-format on

}  // namespace

std::span<const PtzProtocol> PtzProtocols() {
    return kProtocols;
}

const PtzProtocol& PtzProtocolNamed(const QString& name) {
    const auto* found = std::ranges::find_if(kProtocols, [&](const auto& row) { return name == row.name; });
    return found != std::end(kProtocols) ? *found : kProtocols[0];
}

const PtzProtocol& PtzProtocolOfBit(uint32_t bits) {
    const size_t row = std::bit_width(bits);
    return kProtocols[row < std::size(kProtocols) ? row : 0];
}

uint32_t PtzProtocolBit(const QString& name) {
    const auto row = &PtzProtocolNamed(name) - kProtocols;
    return row == 0 ? 0 : 1U << (row - 1);
}

}  // namespace kelvo
