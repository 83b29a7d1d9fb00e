#pragma once

#include <QSize>
#include <QString>
#include <optional>
#include <vector>

#include "core/config/Detection.h"

namespace kelvo {

// A change to the shapes and texts over a pane's picture, on the reference grid. A part that has a
// value replaces what the pane shows, so an empty value erases it; the other parts stay.
struct OSDParam {
    std::optional<std::vector<rect_info>> zones;
    std::optional<QSize> zoneGrid;  // where the zones lie on another grid, such as the picture's pixels
    std::optional<std::vector<line_info>> lines;      // boundary lines
    std::optional<std::vector<line_info>> linePairs;  // counting lines, two by two
    std::optional<QString> text;
    std::optional<AreaRect> marker;
    std::optional<QString> counterText;  // as CounterText makes it

    static QString CounterText(int in, int out);

    void Apply(const OSDParam& change);
    bool operator==(const OSDParam&) const = default;
};

}  // namespace kelvo
