#pragma once

#include <QProgressBar>

#include "ui/widgets/Controls.h"

namespace kelvo {

// The splash of a program's start: a status line, the version and a bar. It repaints at once, since the
// start-up keeps the event loop waiting.
class TFormWelcome : public QWidget {
    Q_OBJECT

public:
    // The bar goes from 0 to `maximum`, `step` at a time.
    explicit TFormWelcome(int maximum = 5, int step = 1);

    // Centred on the monitor that has the mouse.
    void Present();
    void ShowStatus(const QString& text);
    // The status of the next stage, and the bar `steps` steps on.
    void Step(const QString& text, int steps = 1);
    // The status of the last stage, and the bar full.
    void Finish(const QString& text);

private:
    const int step_;
    TLabel* const status_;
    QProgressBar* const progress_;
};

}  // namespace kelvo
