#pragma once

#include "ui/live/LiveDesk.h"
#include "ui/live/panes/PaneGrid.h"

namespace kelvo {

// Makes a grid show a site: pictures, texts, lamps, zoom and layouts follow it, and a swap is saved.
class LivePanes : public QObject {
    Q_OBJECT

public:
    // Stored zoom frames count in the pixels of a preview of this size.
    static constexpr QSize kZoomPreview{150, 100};

    // Whether a new font of the panes' texts shows at once, or only in the window's next making.
    enum class NewFont { AtOnce, NextTime };

    LivePanes(LiveDesk& desk, PaneGrid& grid, NewFont newFont = NewFont::AtOnce);

    // Whether the channel's camera is connected and not hidden.
    bool HasPicture(int channel) const;
    // The part of its picture that the channel's pane shows under the saved zoom.
    ZoomRegion SavedRegion(int channel) const;

signals:
    void PictureSizeChanged(int channel);

private:
    void FollowChannelCount();
    void ApplySystemSettings();
    void ApplyOptions();
    void ApplyCameraSettings(int channel);
    void ShowState(int channel);
    void ApplyDigitalZoom();
    void SaveTurnOrder();

    struct TextFont {
        std::optional<QFont> font;
        QColor colour;
    };

    LiveDesk& desk_;
    Site& site_;
    PaneGrid& grid_;
    std::optional<TextFont> keptFont_;  // with NewFont::NextTime: the font that the window was made with
};

}  // namespace kelvo
