#pragma once

#include <QAbstractSpinBox>

namespace kelvo {

constexpr uint64_t kMegabyte = 1024 * 1024;

// A folder's size limit, typed in megabytes or stepped by 1,024 of them. Escape takes back what was
// done since the box got the focus.
class LimitBox : public QAbstractSpinBox {
    Q_OBJECT

public:
    // In bytes; 0 is no limit.
    explicit LimitBox(uint64_t limit, QWidget* parent = nullptr);

    void stepBy(int steps) override;

signals:
    void LimitChanged(uint64_t limit);
    void Entered();
    // What was typed is no number, and the limit is as before.
    void Refused();

protected:
    StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::optional<uint64_t> TypedLimit() const;
    void Take(uint64_t limit);
    void Show();

    uint64_t limit_;
    uint64_t limitAtEntry_;
};

}  // namespace kelvo
