#pragma once

#include <optional>

#include "tools/skinmaker/Face.h"

namespace kelvo {

// The sprite sheet. A face is drawn once, however many controls wear it.
class Sheet {
public:
    explicit Sheet(QString iconFolder) : iconFolder_(std::move(iconFolder)) {}

    // Where the face's strip lies: at `pin`, or else in the rows below all pinned faces.
    // Throws when a pinned face would cover another.
    QRect Add(const Face& face, std::optional<QPoint> pin);
    QImage Draw() const;

private:
    static constexpr QSize kPinnedArea{2578, 1160};

    struct Sprite {
        Face face;
        QRect area;
        QImage strip;
    };

    QPoint NextFreePlace(QSize size);

    const QString iconFolder_;
    QList<Sprite> sprites_;
    QPoint cursor_{0, kPinnedArea.height()};
    int bottom_ = kPinnedArea.height();
};

}  // namespace kelvo
