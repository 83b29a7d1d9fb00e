#pragma once

#include <QDialog>
#include <QTimer>
#include <chrono>

#include "ui/widgets/Controls.h"

namespace kelvo {

// The busy box: a caption and one line of text, on top of the other windows. It blocks nothing.
class TDoing : public QDialog {
    Q_OBJECT

public:
    enum class Mode {
        WithDots,  // leaves room for the dots of Step
        ClosesOnClick,
        BlankUntilStep,
    };

    explicit TDoing(QWidget* parent = nullptr);

    void SetText(const QString& text, const QString& caption, Mode mode);
    // Shows the text with one dot more, and with one again after ten.
    void Step();

    // Shows `text` with running dots and closes by itself.
    void ShowNotice(const QString& text, const QString& caption,
                    std::chrono::milliseconds duration = std::chrono::seconds(5));

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TLabel* const label_;
    QTimer* const noticeTimer_;
    QString text_;
    Mode mode_ = Mode::WithDots;
    int dots_ = 1;
    int noticeStepsLeft_ = 0;
};

}  // namespace kelvo
