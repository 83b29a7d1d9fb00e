#pragma once

#include <QGroupBox>

#include "core/playback/export/SpanExport.h"
#include "ui/widgets/Controls.h"

namespace kelvo {

// How far an export has come, and how many files all exports since Clear have made.
class ExportStatus : public QGroupBox {
    Q_OBJECT

public:
    explicit ExportStatus(QWidget* parent = nullptr);

    void Clear();
    void BeginExport() { earlierFiles_ = files_; }
    void Show(const ExportProgress& progress);

private:
    TStaticText* const time_;
    std::vector<TStaticText*> figures_;
    int earlierFiles_ = 0;
    int files_ = 0;
};

}  // namespace kelvo
