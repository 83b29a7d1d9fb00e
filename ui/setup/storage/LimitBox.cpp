#include "ui/setup/storage/LimitBox.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "core/foundation/Formats.h"
#include "core/foundation/Texts.h"

namespace kelvo {
namespace {

constexpr int64_t kStepMegabytes = 1024;

}  // namespace

LimitBox::LimitBox(uint64_t limit, QWidget* parent)
    : QAbstractSpinBox(parent), limit_(limit), limitAtEntry_(limit) {
    setAlignment(Qt::AlignRight);
    setFocusPolicy(Qt::StrongFocus);
    Show();
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { Take(TypedLimit().value_or(limitAtEntry_)); });
    connect(this, &QAbstractSpinBox::editingFinished, this, [this] {
        const bool isRefused = !TypedLimit() && !text().trimmed().isEmpty();
        Show();
        if (isRefused)
            emit Refused();
    });
}

std::optional<uint64_t> LimitBox::TypedLimit() const {
    if (text() == UiText(Text::NoLimitation))
        return 0;
    bool isNumber = false;
    const uint64_t megabytes = text().remove(',').toUInt(&isNumber);
    return isNumber ? std::optional(megabytes * kMegabyte) : std::nullopt;
}

void LimitBox::stepBy(int steps) {
    Take(std::max<int64_t>(int64_t(limit_ / kMegabyte) + steps * kStepMegabytes, 0) * kMegabyte);
    Show();
}

void LimitBox::focusInEvent(QFocusEvent* event) {
    QAbstractSpinBox::focusInEvent(event);
    limitAtEntry_ = limit_;
    QMetaObject::invokeMethod(this, &QAbstractSpinBox::selectAll, Qt::QueuedConnection);
    emit Entered();
}

void LimitBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Escape)
        return QAbstractSpinBox::keyPressEvent(event);
    Take(limitAtEntry_);
    Show();
}

void LimitBox::Take(uint64_t limit) {
    limit_ = limit;
    emit LimitChanged(limit);
}

void LimitBox::Show() {
    lineEdit()->setText(limit_ == 0 ? UiText(Text::NoLimitation) : FormatThousands(limit_ / kMegabyte));
}

}  // namespace kelvo
