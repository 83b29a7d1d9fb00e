#pragma once

#include <QTabWidget>

#include "ui/reports/ReportDesk.h"
#include "ui/widgets/SetupPage.h"

namespace kelvo {

class BitRatePage;
class CountingPage;

// The report window of the set-up bar. It saves nothing, and reads the histories anew each time it
// comes to the front.
class TSourceForm : public SetupPage {
    Q_OBJECT

public:
    explicit TSourceForm(ReportDesk& desk, QWidget* parent = nullptr);

    // Holds the counting page. A program with further reports adds them here.
    QTabWidget& Pages() const { return *pages_; }

    void Enter(Done done) override;

private:
    QTabWidget* const pages_;
    CountingPage* const counting_;
    BitRatePage* bitRates_ = nullptr;
};

}  // namespace kelvo
