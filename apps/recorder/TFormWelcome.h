#pragma once

#include <QProgressBar>

#include "ui/widgets/Controls.h"

namespace kelvo {

// The splash. It repaints at once, since the start-up keeps the event loop waiting.
class TFormWelcome : public QWidget {
    Q_OBJECT

public:
    TFormWelcome();

    // Centred on the monitor that has the mouse.
    void Present();
    void ShowStatus(const QString& text);
    // The status of the next stage, and the bar one stage on.
    void Step(const QString& text);

private:
    TLabel* const status_;
    QProgressBar* const progress_;
};

}  // namespace kelvo
