#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <array>
#include <optional>

namespace kelvo {

enum class Corner { TopLeft, TopRight, BottomLeft, BottomRight };

// Where a pane puts its texts and its status icon.
struct TextCorners {
    Corner caption = Corner::TopLeft;
    Corner time = Corner::TopRight;
    Corner status = Corner::BottomRight;

    // From the stored position code: one digit for each, 1 top right, 2 bottom left, 3 bottom right,
    // 4 top left. A code without three digits gives the defaults.
    static TextCorners FromCode(int code);
    int Code() const;
};

// A box of `size` in a corner of `area`, a small margin away from its edges.
QRect InCorner(QSize size, QRect area, Corner corner);

struct Lamps {
    bool recording = false;
    bool motion = false;
    bool alarm = false;

    size_t Index() const { return (recording ? 1 : 0) | (motion ? 2 : 0) | (alarm ? 4 : 0); }
    static Lamps FromIndex(size_t index) { return {(index & 1) != 0, (index & 2) != 0, (index & 4) != 0}; }
};

// One icon for each combination of the lamps, by Lamps::Index.
using StatusPictures = std::array<QImage, 8>;

// What the panes of a program have in common.
struct ViewerOptions {
    bool keepAspect = false;              // DisplayOriginalRatio
    bool keepImageWhenVideoLoss = false;  // a message does not cover the last picture
    QSize designSize{1024, 768};          // a picture beyond it both ways counts as large
    int dateFormat = 0;
    bool hairline = false;  // a dark edge, which parts a pane from its neighbours

    std::optional<QFont> font;  // of caption and time; by default the application's, at 9 points
    QColor textColour = Qt::green;
    TextCorners corners;
    std::optional<StatusPictures> statusPictures;  // the skin's; by default plain lamps

    QFont TextFont() const;
};

}  // namespace kelvo
