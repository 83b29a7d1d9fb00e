#pragma once

#include "core/commands/ReportBlocks.h"
#include "core/remote/commands/CClientControl.h"
#include "core/reports/ReportSource.h"

namespace kelvo::VORN_NET {

// Fetches the recorder's reports. A long history takes its time, so no request here times out: each
// answer comes as a signal whenever it arrives. GUI thread only.
class ReportClient : public ReportSource {
    Q_OBJECT

public:
    explicit ReportClient(CClientControl& control);

    void RequestCountingList() override { control_.Send(Command::Get_Counting_Report_List); }
    bool TellsBitRateHistory() const override { return true; }
    void RequestBitRateList() override { control_.Send(Command::Get_BitRate_Report_List); }
    bool TellsServerLoad() const override { return true; }
    void RequestServerLoad() override { control_.Send(Command::Get_Server_Resource); }

private:
    void ListenToList(Command command, void (ReportClient::*arrived)(const ReportList&));

    CClientControl& control_;
};

}  // namespace kelvo::VORN_NET
