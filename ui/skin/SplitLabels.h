#pragma once

#include <QPointer>
#include <map>

#include "core/config/SplitLayout.h"
#include "ui/widgets/FlatButtons.h"

namespace kelvo {

// Writes the name of its layout, such as "4x3", on each split button of every window.
class SplitLabels {
public:
    // `anyGrid` has the four faces for a button whose own picture shows another grid.
    explicit SplitLabels(QImage anyGrid) : anyGrid_(std::move(anyGrid)) {}

    // Takes a button that has just got its faces. Any but a split button is left alone.
    void Adopt(TFlatSpeedBtn& button);
    void SetSplitButtonFace(SplitKind kind, const QString& layoutName);

private:
    struct Button {
        QPointer<TFlatSpeedBtn> button;
        SplitKind kind;
        QImage ownFaces;
    };

    void DrawSplitButtonFace(const Button& button) const;

    const QImage anyGrid_;
    std::map<SplitKind, QString> names_;
    QList<Button> buttons_;
};

}  // namespace kelvo
