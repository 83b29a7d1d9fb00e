#pragma once

#include <QTabWidget>

#include "ui/reports/ReportDesk.h"
#include "ui/widgets/SetupPage.h"

namespace kelvo {

class CountingPage;

// The report window of the set-up bar. It saves nothing, and reads the history anew at each visit.
class TSourceForm : public SetupPage {
    Q_OBJECT

public:
    explicit TSourceForm(ReportDesk& desk, QWidget* parent = nullptr);

    // Holds the counting page. A program with further reports adds them here.
    QTabWidget& Pages() const { return *pages_; }

    void Load(Done done) override;

private:
    QTabWidget* const pages_;
    CountingPage* const counting_;
};

}  // namespace kelvo
