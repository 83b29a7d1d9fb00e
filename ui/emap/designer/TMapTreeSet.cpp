#include "ui/emap/designer/TMapTreeSet.h"

#include <QFileDialog>

#include "ui/widgets/Controls.h"
#include "ui/widgets/FlatButtons.h"
#include "ui/widgets/Translation.h"

namespace kelvo {
namespace {

constexpr QSize kSize{360, 138};
constexpr int kLongestName = 60;
constexpr int kBrowseWidth = 40;
constexpr int kPictureRow = 1;

}  // namespace

QString AskForMapPicture(QWidget* parent) {
    return QFileDialog::getOpenFileName(parent, Translate("OpenMapImage"), {},
                                        Translate("Pictures") + " (*.jpg *.jpeg *.bmp *.png)");
}

TMapTreeSet::TMapTreeSet(QWidget* parent)
    : QDialog(parent),
      choices_(Named<QComboBox>("TreeNodeSelect")),
      name_(Named<QLineEdit>("NodeTextEdit2")),
      path_(Named<QLineEdit>("FilePathEdit1")),
      form_(new QFormLayout(this)) {
    setObjectName("MapTreeSet");
    setWindowTitle("Map Node Setting");
    setMinimumSize(kSize);
    name_->setMaxLength(kLongestName);
    path_->setReadOnly(true);
    auto* browse = Named<TFlatBitBtn>("BtnSelectFile", "...");
    browse->setFixedWidth(kBrowseWidth);
    SetHint(browse, Text::SelectMap);
    TFlatBitBtn* ok = MakeButton("MapSetOk", "OK", Text::Ok);
    ok->setDefault(true);

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(choices_);
    nameRow->addWidget(name_);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(path_);
    pathRow->addWidget(browse);
    form_->addRow(Named<TLabel>("Label2", "Map Node Name"), nameRow);
    form_->addRow(Named<TLabel>("Label1", "Map Image Path"), pathRow);
    form_->addRow(new ButtonBay({ok}));
    form_->setAlignment(ok->parentWidget(), Qt::AlignRight);
    TranslateFormCaptions(this);
    choices_->addItem(UiText(Text::CreateNewMapNode), kNoMap);
    ShowFields(false);

    connect(choices_, &QComboBox::activated, this, [this](int index) { ShowFields(index == 0); });
    connect(browse, &QPushButton::clicked, this, [this] {
        if (const QString path = AskForMapPicture(this); !path.isEmpty())
            path_->setText(path);
    });
    connect(ok, &QPushButton::clicked, this, &TMapTreeSet::OnOk);
}

void TMapTreeSet::AddLinkChoice(const QString& name, MapId map) {
    choices_->addItem(UiText(Text::LinkTo) + name, map);
}

MapId TMapTreeSet::GetChoice() const {
    return result() == Accepted ? choices_->currentData().toInt() : kNoMap;
}

QString TMapTreeSet::GetNodeName() const {
    return result() == Accepted && !name_->text().isEmpty() ? name_->text() : UiText(Text::NewMap);
}

void TMapTreeSet::ShowFields(bool show) {
    choices_->setVisible(!show);
    name_->setVisible(show);
    form_->setRowVisible(kPictureRow, show);
    if (show)
        name_->setFocus();
}

void TMapTreeSet::OnOk() {
    if (name_->isHidden() && choices_->currentIndex() == 0)
        ShowFields(true);
    else
        accept();
}

}  // namespace kelvo
