#pragma once

#include "ui/skin/Placement.h"
#include "ui/skin/SkinSource.h"
#include "ui/skin/SplitLabels.h"
#include "ui/widgets/Controls.h"

namespace kelvo {

// Fits one window to the screen, and gives its controls their places and pictures.
class FormSkin {
public:
    FormSkin(const SkinSource& source, SplitLabels& splitLabels, QWidget& window, QSize screen);

    // `mainGroupIndent` moves the MainGroupBox of a set-up window to the right.
    void ApplyFormSkin(int mainGroupIndent);

private:
    void Fit();
    void DressBackground(TImage& picture);
    void Grow();
    void Dress(QWidget& control);
    void DressButton(TFlatBitBtn& button);
    void DressPicture(TImage& picture);
    void DressShape(TShape& shape);
    void PlaceControl(QWidget& control, const QString& section);

    QPoint PlaceOf(const QWidget& control, QPoint design, QSize extent) const;
    QList<int> SheetEntry(const QWidget& control) const;
    QImage CutFromSheet(const QList<int>& entry) const;
    bool IsOneOf(const QStringList& windowNames) const;

    const SkinSource& source_;
    SplitLabels& splitLabels_;
    QWidget& window_;
    const QSize screen_;
    Placement placement_;
};

// The controls of `window`, without those of the dialogs that it owns.
QList<QWidget*> ControlsOf(const QWidget& window);

}  // namespace kelvo
