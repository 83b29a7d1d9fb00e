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
    control.OnAnswer<ServerResourceBlock>(Command::Get_Server_Resource, [this](ServerResourceBlock resource) {
        for (QString* text : {&resource.MemoryTotal, &resource.MemoryRemain, &resource.MemoryUseRate})
            CutAtZero(*text);
        control_.Post([=, this] { emit ServerResourceArrived(resource); });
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
