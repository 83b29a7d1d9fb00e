#pragma once

#include "core/protocol/CommandPayload.h"
#include "core/reports/CountingHistory.h"

namespace kelvo::VORN_NET {

// "Ack_Counting_Report_List" and "Ack_BitRate_Report_List".
struct ReportListBlock {
    ReportList items;
};

void Fields(auto& io, MaybeConst<ReportListBlock> auto& block) {
    int32_t count = block.items.size();
    io(count);
    io.Repeat(count, block.items, [&](auto& item) { io(item.name, Counted(item.lines)); });
}

// "Ack_Server_Resource": the recorder's load, and "0" for what it cannot read.
struct ServerResourceBlock {
    struct Interface {
        QString name;
        std::array<uint32_t, 4> figures;
    };

    int32_t CpuUseRate = 0;       // percent
    QString MemoryTotal = "0";    // KBytes
    QString MemoryRemain = "0";   // KBytes
    QString MemoryUseRate = "0";  // percent
    std::vector<Interface> interfaces;
};

void Fields(auto& io, MaybeConst<ServerResourceBlock::Interface> auto& interface) {
    io(interface.name, interface.figures);
}

void Fields(auto& io, MaybeConst<ServerResourceBlock> auto& block) {
    io(block.CpuUseRate, block.MemoryTotal, block.MemoryRemain, block.MemoryUseRate,
       Counted(block.interfaces));
}

}  // namespace kelvo::VORN_NET
