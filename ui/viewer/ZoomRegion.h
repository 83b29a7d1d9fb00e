#pragma once

#include <QRect>
#include <QString>

namespace kelvo {

// The digital zoom: `rect` inside an area of `reference` size that stands for the whole picture.
struct ZoomRegion {
    bool enabled = false;
    QSize reference{1, 1};
    QRect rect{0, 0, 1, 1};
    int marker = 0;  // negative: a zoomer shows no percentage

    bool operator==(const ZoomRegion&) const = default;

    // "200%" for half the width.
    QString Percentage() const {
        if (marker < 0)
            return {};
        return rect.width() == 0 ? "---%"
                                 : QString::number(qint64(reference.width()) * 100 / rect.width()) + '%';
    }
};

}  // namespace kelvo
