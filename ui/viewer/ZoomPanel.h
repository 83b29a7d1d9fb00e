#pragma once

#include <QCheckBox>
#include <QSlider>

#include "core/config/CameraSettings.h"
#include "ui/viewer/CViewer.h"
#include "ui/widgets/ControlGroup.h"

namespace kelvo {

// What a pane is to show for a zoom whose frame lies in a preview of this size.
ZoomRegion RegionOf(const DigitalZoom& zoom, QSize preview);
// For a picture at actual size: the part that fits `area`, starting at the frame's corner.
ZoomRegion ScreenControlRegionOf(const DigitalZoom& zoom, QSize preview, QSize picture, QSize area);

// The digital zoom's control: the whole picture, small, with a frame around the part to enlarge.
// The slider sizes the frame; a drag or a click moves it.
class ZoomPanel : public ControlGroup {
    Q_OBJECT

public:
    static constexpr int kMaxRatio = 90;  // the frame is (100 - ratio) percent of the preview

    // The check box that turns the zoom off and on again.
    enum class Switch { Absent, Present };

    ZoomPanel(QSize preview, Switch onOff, QWidget* parent = nullptr);

    // To be linked to the channel's filter, or attached to its pane.
    CViewer& Preview() { return *preview_; }

    // Neither of these two is reported.
    void SetZoom(const DigitalZoom& zoom);
    // The frame has the size of `region` and can only be moved. Ends at the next SetZoom.
    void SetScreenControl(const DigitalZoom& zoom, const ZoomRegion& region);

    const DigitalZoom& Zoom() const { return zoom_; }
    // For the channel's pane.
    ZoomRegion Region() const;

signals:
    // At every step.
    void ZoomChanged();
    // The mouse has let go: the time to save.
    void ZoomSettled();

private:
    void SetRatio(int ratio);
    void SwitchZoom(bool on);
    void Grab(Qt::MouseButton button, QPoint position);
    void Drag(QPoint position);
    void Release();
    void MoveFrame(QPoint topLeft);
    void ShowZoom();

    CViewer* const preview_;
    QSlider* const slider_;
    QCheckBox* const switch_;
    const Switch onOff_;
    DigitalZoom zoom_;
    std::optional<QSize> screenFrame_;
    std::optional<QPoint> grip_;  // where the mouse holds the frame
};

}  // namespace kelvo
