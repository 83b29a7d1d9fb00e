#pragma once

#include <QWidget>
#include <optional>

namespace kelvo {

// The names and English captions of a list from which something is added.
struct PickerKind {
    const char* name;
    const char* title;
    const char* heading;
    bool startsPicked = false;
    bool hasDescriptions = false;  // a second column
};

inline constexpr PickerKind kEventPicker{"EventList", "Event List", "Event"};
inline constexpr PickerKind kActionPicker{"EventActionList", "Action List", "Action"};
inline constexpr PickerKind kDetectPicker{"DetectList", "Detect List", "Detect", true};

// Asks in a modal dialog, and gives the position of the pick in `rows`.
std::optional<int> PickRow(QWidget* parent, const PickerKind& kind, const QStringList& rows);

template <class Choice>
std::optional<Choice> Pick(QWidget* parent, const PickerKind& kind, const std::vector<Choice>& choices,
                           const auto& captionOf) {
    QStringList rows;
    for (const Choice& choice : choices)
        rows.append(std::invoke(captionOf, choice));
    const std::optional<int> row = PickRow(parent, kind, rows);
    return row ? std::optional(choices[*row]) : std::nullopt;
}

}  // namespace kelvo
