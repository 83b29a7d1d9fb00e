#include "ui/viewer/TShowForm.h"

#include "ui/widgets/Controls.h"

namespace kelvo {
namespace {

constexpr QSize kFirstSize{250, 140};

}  // namespace

TShowForm::TShowForm(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint),
      pane_(Named<CViewer>("PopLivePanel", CViewer::Role::Live)) {
    setObjectName("ShowForm");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->addWidget(pane_);
    resize(kFirstSize);
}

void TShowForm::ShowChannelPopup(const QString& caption, QPoint topLeft) {
    setWindowTitle(caption);
    pane_->SetCaption(caption);
    move(topLeft);
    showNormal();
}

void TShowForm::closeEvent(QCloseEvent*) {
    pane_->LinkFilter(nullptr);
}

}  // namespace kelvo
