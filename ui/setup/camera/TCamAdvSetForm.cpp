#include "ui/setup/camera/TCamAdvSetForm.h"

#include <QColorDialog>
#include <QFontDialog>
#include <QPainter>

#include "ui/setup/camera/FieldControls.h"
#include "ui/widgets/Controls.h"
#include "ui/widgets/Dialogs.h"
#include "ui/widgets/Theme.h"
#include "ui/widgets/Translation.h"

namespace kelvo {
namespace {

class StyleSample : public QWidget {
public:
    explicit StyleSample(const OverlayStyle& style) : style_(style) {
        setFixedSize(kReferenceWidth, kReferenceHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const TextCorners corners = TextCorners::FromCode(style_.positionCode);
        QPainter painter(this);
        painter.fillRect(rect(), colours::kDarkWindow);
        PaintMarks(painter, corners.status);
        painter.setFont(style_.font);
        painter.setPen(style_.colour);
        PaintText(painter, Translate("Tag"), corners.caption);
        PaintText(painter, Translate("Date/Time"), corners.time);
    }

private:
    void PaintText(QPainter& painter, const QString& text, Corner corner) const {
        painter.drawText(InCorner(painter.fontMetrics().size(0, text), rect(), corner), Qt::TextDontClip,
                         text);
    }

    void PaintMarks(QPainter& painter, Corner corner) const {
        constexpr int kPitch = 16;
        constexpr Qt::GlobalColor kColours[] = {Qt::red, Qt::yellow, Qt::blue};
        QRect mark = InCorner({kPitch * int(std::size(kColours)), kPitch}, rect(), corner);
        mark.setWidth(kPitch);
        for (const Qt::GlobalColor colour : kColours) {
            painter.setPen(colour);
            painter.drawText(mark, Qt::AlignCenter, "O");
            mark.translate(kPitch, 0);
        }
    }

    const OverlayStyle& style_;
};

}  // namespace

TCamAdvSetForm::TCamAdvSetForm(const ViewerOptions& options, QString folder, QWidget* parent)
    : QDialog(parent),
      folder_(std::move(folder)),
      saved_(OverlayStyle::Of(options)),
      style_(saved_),
      preview_(new StyleSample(style_)) {
    setObjectName("CamAdvSetForm");
    setWindowTitle("Advanced Setup");

    auto* buttons = new QHBoxLayout;
    TFlatBitBtn* font = ActionButton("BitBtnFontSetup", "Font Setup", [this] { ChooseFont(); });
    SetHint(font, Text::Font);
    buttons->addWidget(
        new ButtonBay({font, ActionButton("BitBtnFontColor", "Color", [this] { ChooseColour(); })}));
    buttons->addStretch();
    TFlatBitBtn* ok = ActionButton("CamAdvBitBtnOK", "OK", [this] { accept(); });
    buttons->addWidget(
        new ButtonBay({ok, ActionButton("CamAdvBitBtnCancel", "Cancel", [this] { reject(); })}));

    auto* form = new QFormLayout(this);
    form->setSizeConstraint(QLayout::SetFixedSize);
    form->addRow(GroupOf("Preview", {preview_}));
    form->addRow("Tag", CornerList("TagCorner", &TextCorners::caption));
    form->addRow("Date/Time", CornerList("TimeCorner", &TextCorners::time));
    form->addRow("Channel Status", CornerList("StatusCorner", &TextCorners::status));
    form->addRow(buttons);
    ok->setDefault(true);
    TranslateFormCaptions(this);
    ShowStyle();
}

QComboBox* TCamAdvSetForm::CornerList(const char* name, Corner TextCorners::*item) {
    auto* list = Named<QComboBox>(name);
    list->addItems({"UL", "UR", "DL", "DR"});
    connect(list, &QComboBox::activated, this, [=, this](int corner) { MoveTo(item, Corner(corner)); });
    lists_.emplace_back(list, item);
    return list;
}

// What stands there already changes places with it.
void TCamAdvSetForm::MoveTo(Corner TextCorners::*item, Corner corner) {
    TextCorners corners = TextCorners::FromCode(style_.positionCode);
    const Corner vacated = corners.*item;
    for (const auto& [list, other] : lists_) {
        if (corners.*other == corner)
            corners.*other = vacated;
    }
    corners.*item = corner;
    style_.positionCode = corners.Code();
    ShowStyle();
}

void TCamAdvSetForm::ChooseFont() {
    QFontDialog dialog(style_.font, this);
    if (dialog.exec())
        style_.font = dialog.selectedFont();
    ShowStyle();
}

void TCamAdvSetForm::ChooseColour() {
    if (const QColor colour = QColorDialog::getColor(style_.colour, this); colour.isValid())
        style_.colour = colour;
    ShowStyle();
}

void TCamAdvSetForm::ShowStyle() {
    const TextCorners corners = TextCorners::FromCode(style_.positionCode);
    for (const auto& [list, item] : lists_)
        list->setCurrentIndex(int(corners.*item));
    preview_->update();
}

bool TCamAdvSetForm::ApplyAndSave() {
    if (style_ == saved_)
        return true;
    if (const Status written = SaveOverlayStyle(folder_, style_); !written) {
        ShowMessage(this, Text::Error, written.Message());
        return false;
    }
    saved_ = style_;
    emit Saved(style_);
    ShowMessage(this, Text::Info, UiText(Text::AdvancedSetup) + " - " + UiText(Text::SavedSuccessfully));
    return true;
}

void TCamAdvSetForm::accept() {
    if (ApplyAndSave())
        QDialog::accept();
}

void TCamAdvSetForm::reject() {
    const QString question = UiText(Text::UnsavedSettings) + "\n\n" + UiText(Text::SaveThemQuestion);
    const auto answer = style_ == saved_ ? QMessageBox::No : AskYesNoCancel(this, Text::Question, question);
    if (answer == QMessageBox::Yes)
        accept();
    else if (answer == QMessageBox::No)
        QDialog::reject();
}

}  // namespace kelvo
