#include "ui/detection/ptz/TTCNewName.h"

#include "ui/detection/OkCancelRow.h"
#include "ui/widgets/Translation.h"

namespace kelvo {

TTCNewName::TTCNewName(QWidget* parent) : QDialog(parent), name_(Named<QLineEdit>("EditNewName")) {
    setObjectName("TCNewName");
    setWindowTitle("New Name");
    name_->setAccessibleName(Translate("New Name"));
    name_->setMinimumWidth(240);
    auto* column = new QVBoxLayout(this);
    column->setSizeConstraint(QLayout::SetFixedSize);
    column->addWidget(name_);
    column->addLayout(OkCancelRow(*this, "BtnOk"));
    TranslateFormCaptions(this);
}

bool TTCNewName::Ask(QString& name) {
    name_->setText(name);
    name_->setFocus();
    name_->selectAll();
    const bool accepted = exec() == Accepted;
    name = name_->text();
    return accepted;
}

}  // namespace kelvo
