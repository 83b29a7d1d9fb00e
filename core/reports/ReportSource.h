#pragma once

#include <QObject>

#include "core/foundation/BackgroundWork.h"
#include "core/reports/CountingHistory.h"

namespace kelvo {

// A recorder's load, as it tells it: processor and memory in per cent, memory in KiB.
struct ServerLoad {
    int processor = 0;
    QString memoryTotal;
    QString memoryRemain;
    QString memoryUseRate;
};

// Where a report window gets a recorder's counting history and load from. GUI thread only.
class ReportSource : public QObject {
    Q_OBJECT

public:
    // Return at once. A recorder that is out of reach never answers.
    virtual void RequestCountingList() = 0;
    // Only a recorder across the network tells its load: the report window measures its own.
    virtual bool TellsServerLoad() const { return false; }
    virtual void RequestServerLoad() {}
    // Only a recorder across the network is asked for its bit-rate history.
    virtual bool TellsBitRateHistory() const { return false; }
    virtual void RequestBitRateList() {}

signals:
    void CountingListArrived(const kelvo::ReportList& days);
    void BitRateListArrived(const kelvo::ReportList& days);
    void ServerLoadArrived(const kelvo::ServerLoad& load);
};

// The history in this program's own folder.
class CountingFiles : public ReportSource {
public:
    explicit CountingFiles(QString programFolder) : programFolder_(std::move(programFolder)) {}

    void RequestCountingList() override {
        reads_.Run([this] { return LoadCountingHistory(programFolder_); },
                   [this](const ReportList& days) { emit CountingListArrived(days); });
    }

private:
    const QString programFolder_;
    BackgroundWork reads_;
};

}  // namespace kelvo
