#pragma once

#include <QObject>

#include "core/foundation/BackgroundWork.h"
#include "core/reports/CountingHistory.h"

namespace kelvo {

// Where a report window gets a recorder's counting history from. GUI thread only.
class ReportSource : public QObject {
    Q_OBJECT

public:
    // Returns at once. A recorder that is out of reach never answers.
    virtual void RequestCountingList() = 0;

signals:
    void CountingListArrived(const kelvo::ReportList& days);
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
