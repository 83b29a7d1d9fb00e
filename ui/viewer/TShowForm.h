#pragma once

#include "ui/viewer/CViewer.h"

namespace kelvo {

// A small window on top of the others with one live pane. Its owner links or attaches the pane;
// closing lets the stream go, so the window can be shown again for another camera.
class TShowForm : public QWidget {
    Q_OBJECT

public:
    explicit TShowForm(QWidget* parent = nullptr);

    CViewer& Pane() const { return *pane_; }
    void ShowChannelPopup(const QString& caption, QPoint topLeft);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    CViewer* const pane_;
};

}  // namespace kelvo
