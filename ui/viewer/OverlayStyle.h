#pragma once

#include "core/platform/Status.h"
#include "ui/viewer/ViewerOptions.h"

namespace kelvo {

// The font and the corners of the live panes' texts, kept in Color_Loc.bin in the program's folder.
struct OverlayStyle {
    QFont font;
    QColor colour = Qt::green;
    int positionCode = 0;  // for TextCorners::FromCode

    static OverlayStyle Of(const ViewerOptions& options);
    void ApplyTo(ViewerOptions& options) const;

    bool operator==(const OverlayStyle&) const = default;
};

// Leaves `style` empty when there is no file, or when it cannot be read.
Status LoadOverlayStyle(const QString& folder, std::optional<OverlayStyle>& style);
Status SaveOverlayStyle(const QString& folder, const OverlayStyle& style);

}  // namespace kelvo
