#include "ui/widgets/SetupPage.h"

#include "ui/widgets/TDoing.h"

namespace kelvo {

SetupPage::SetupPage(const char* name, const char* backgroundName, QWidget* parent) : QWidget(parent) {
    setObjectName(name);
    setWindowTitle(name);
    resize(1014, 700);
    Named<TImage>(backgroundName, this)->setGeometry(rect());

    mainGroupBox_ = Named<QGroupBox>("MainGroupBox", this);
    mainGroupBox_->setFlat(true);
    mainGroupBox_->setGeometry(0, 0, 1010, 670);
    notice_ = new TDoing(this);
}

void SetupPage::FinishTyping() const {
    if (QWidget* focus = focusWidget())
        focus->clearFocus();
}

void SetupPage::NoticeRemoteChange(Text notice, std::chrono::milliseconds duration) {
    if (isActiveWindow())
        notice_->ShowNotice(UiText(notice), UiText(Text::Warning), duration);
}

}  // namespace kelvo
