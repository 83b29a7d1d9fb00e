#include "ui/skin/SplitLabels.h"

#include <QPainter>
#include <QRegularExpression>
#include <cmath>

namespace kelvo {
namespace {

constexpr QColor kLabelColour(0x80, 0x80, 0x80);

QImage Labelled(QImage faces, const QString& name) {
    const int faceWidth = faces.width() / TFlatBitBtn::kFaceCount;
    const bool isSmall = faces.height() / 7 < 5;
    const int left = isSmall ? std::max<int>(0, (faceWidth - 5 * name.size() + 1) / 2) : faces.width() / 9;

    QPainter painter(&faces);
    QFont font = painter.font();
    font.setPixelSize(isSmall ? 9 : faces.height() / 3 - 2);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(kLabelColour);
    for (int face = 0; face < TFlatBitBtn::kFaceCount; ++face)
        painter.drawText(QRect(left + face * faceWidth, faces.height() / 2, faceWidth - left, faces.height()),
                         name);
    painter.end();
    return faces;
}

}  // namespace

void SplitLabels::Adopt(TFlatSpeedBtn& button) {
    static const QRegularExpression splitButton("^(?:Bit)?BtnSplit(1|4|9|16|36)$");
    const QRegularExpressionMatch match = splitButton.match(button.objectName());
    if (!match.hasMatch())
        return;
    buttons_.removeIf([](const Button& known) { return !known.button; });
    buttons_ << Button{&button, SplitKind(std::sqrt(match.captured(1).toInt())), button.Glyph()};
    DrawSplitButtonFace(buttons_.last());
}

void SplitLabels::SetSplitButtonFace(SplitKind kind, const QString& layoutName) {
    if (layoutName.isEmpty())
        return;
    names_[kind] = layoutName;
    for (const Button& button : buttons_) {
        if (button.button && button.kind == kind)
            DrawSplitButtonFace(button);
    }
}

void SplitLabels::DrawSplitButtonFace(const Button& button) const {
    const auto name = names_.find(button.kind);
    if (name == names_.end())
        return;
    const bool showsOwnGrid = name->second == QString("%1x%1").arg(int(button.kind)) || anyGrid_.isNull();
    button.button->SetGlyph(Labelled(showsOwnGrid ? button.ownFaces : anyGrid_, name->second));
    button.button->resize(button.button->sizeHint());
}

}  // namespace kelvo
