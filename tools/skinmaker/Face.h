#pragma once

#include <QImage>

namespace kelvo {

// What one entry of the sprite sheet shows.
struct Face {
    QString style;
    QString symbol;  // the name of an icon, or a 'text' in single quotes
    QSize size;      // of one state

    bool operator==(const Face&) const = default;
};

// Draws a button's four states side by side, or the one state of a mark or lamp. Where nothing is
// drawn the strip has the set-up windows' colour, which the buttons take for transparent.
// Throws for an unknown style or icon.
QImage DrawStrip(const Face& face, const QString& iconFolder);

}  // namespace kelvo
