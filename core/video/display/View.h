#pragma once

#include <QRect>

namespace kelvo {

// A part of the picture, given as `rect` inside an area of `reference` size that stands for all of it.
struct SourceRect {
    QSize reference{0, 0};  // with a side of 0 the whole picture is meant
    QRect rect;

    bool operator==(const SourceRect&) const = default;
};

// How a window wants the picture.
struct View {
    QSize area;               // in device pixels
    bool actualSize = false;  // 1:1 and centred when the picture is smaller than the area both ways
    bool keepAspect = false;  // otherwise: as large as fits without distortion, instead of stretched
    SourceRect zoom;

    bool operator==(const View&) const = default;
};

// Which part of a picture goes where in a window.
struct Placement {
    QSize picture;
    QRect source;       // in picture pixels
    QRect destination;  // in the view's area
};

// `borderCrop` leaves out the ragged edge that some video servers send.
Placement Place(const View& view, QSize picture, bool borderCrop);

}  // namespace kelvo
