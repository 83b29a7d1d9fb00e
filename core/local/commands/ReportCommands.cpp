#include "core/commands/ReportBlocks.h"
#include "core/foundation/BackgroundWork.h"
#include "core/local/commands/Families.h"
#include "core/platform/MachineUse.h"
#include "core/platform/ProcessorLoad.h"

namespace kelvo::VORN_NET {
namespace {

constexpr int kMaxWaitingRequests = 16;  // further ones get no answer
// Well below the largest packet: a larger answer would end the client's connection.
constexpr qsizetype kMaxListBytes = 32 << 20;

ReportList NewestThatFit(ReportList days) {
    qsizetype bytes = 0;
    const auto newestLeftOut = std::find_if(days.rbegin(), days.rend(), [&](const ReportListItem& day) {
        for (const QString& line : day.lines)
            bytes += sizeof(uint32_t) + line.toUtf8().size();
        return bytes > kMaxListBytes;
    });
    days.erase(days.begin(), newestLeftOut.base());
    return days;
}

// Reads and sends the history off the GUI thread.
class CountingListSender {
public:
    explicit CountingListSender(QString programFolder) : programFolder_(std::move(programFolder)) {}

    void Serve(const CommandCall& call) {
        if (waiting_ == kMaxWaitingRequests)
            return;
        ++waiting_;
        const auto answer = [this, call] {
            call.Reply(ReportListBlock{NewestThatFit(LoadCountingHistory(programFolder_))});
            return true;
        };
        work_.Run(answer, [this](bool) { --waiting_; });
    }

private:
    const QString programFolder_;
    int waiting_ = 0;
    BackgroundWork work_;
};

// This computer's load. The processor's is that since the previous answer, to any client.
class LoadMeter {
public:
    ServerResourceBlock Measure() {
        ServerResourceBlock block;
        block.CpuUseRate = std::max(int(processor_.GetCpuUsage()), 0);
        if (const std::optional<MemoryUse> memory = ReadMemoryUse()) {
            block.MemoryTotal = QString::number(memory->total);
            block.MemoryRemain = QString::number(memory->available);
            block.MemoryUseRate = QString::number(memory->LoadPercent());
        }
        return block;
    }

private:
    ProcessorLoad processor_;
};

}  // namespace

void ServeReports(NetCommandFP& service, LocalSite& site) {
    auto& sender = service.Keep<CountingListSender>(site.Folder());
    service.On(Command::Get_Counting_Report_List, [&sender](const CommandCall& call) { sender.Serve(call); });
    service.On(Command::Get_BitRate_Report_List,
               [](const CommandCall& call) { call.Reply(ReportListBlock()); });
    auto& meter = service.Keep<LoadMeter>();
    service.On(Command::Get_Server_Resource,
               [&meter](const CommandCall& call) { call.Reply(meter.Measure()); });
}

}  // namespace kelvo::VORN_NET
