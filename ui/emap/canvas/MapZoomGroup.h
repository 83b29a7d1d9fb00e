#pragma once

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QSlider>

#include "ui/emap/canvas/MapCanvas.h"

namespace kelvo {

// The overview, the zoom track and the fit modes of a canvas. It shows while that has a picture.
class MapZoomGroup : public QGroupBox {
    Q_OBJECT

public:
    explicit MapZoomGroup(MapCanvas& canvas, QWidget* parent = nullptr);

protected:
    // Over the map, the wheel and the keys drive the track.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowView();
    void TrackZoomChange(int position);
    void CheckZoomClick(bool on);
    void ChooseMode(FitMode mode);

    MapCanvas& canvas_;
    QSlider* const track_;
    QCheckBox* const check_;
    QButtonGroup modes_;
    std::optional<MapView> switchedOff_;  // as it was when the tick was removed
};

}  // namespace kelvo
