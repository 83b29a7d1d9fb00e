#include "core/remote/commands/ReportClient.h"

namespace kelvo::VORN_NET {
namespace {

void CutAtZero(QString& text) {
    if (const qsizetype zero = text.indexOf(QChar(0)); zero >= 0)
        text.truncate(zero);
}

}  // namespace

ReportClient::ReportClient(CClientControl& control) : control_(control) {
    ListenToList(Command::Get_Counting_Report_List, &ReportClient::CountingListArrived);
    ListenToList(Command::Get_BitRate_Report_List, &ReportClient::BitRateListArrived);
    // The network interfaces that the answer lists are not shown.
    control.OnAnswer<ServerResourceBlock>(Command::Get_Server_Resource, [this](ServerResourceBlock resource) {
        ServerLoad load{resource.CpuUseRate, resource.MemoryTotal, resource.MemoryRemain,
                        resource.MemoryUseRate};
        for (QString* text : {&load.memoryTotal, &load.memoryRemain, &load.memoryUseRate})
            CutAtZero(*text);
        control_.Post([=, this] { emit ServerLoadArrived(load); });
    });
}

void ReportClient::ListenToList(Command command, void (ReportClient::*arrived)(const ReportList&)) {
    control_.OnAnswer<ReportListBlock>(command, [=, this](ReportListBlock list) {
        for (ReportListItem& item : list.items) {
            CutAtZero(item.name);
            std::ranges::for_each(item.lines, CutAtZero);
        }
        control_.Post([=, this] { emit(this->*arrived)(list.items); });
    });
}

}  // namespace kelvo::VORN_NET
