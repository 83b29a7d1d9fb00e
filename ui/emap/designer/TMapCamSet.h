#pragma once

#include <QComboBox>
#include <QDialog>

#include "core/config/map/MapTree.h"
#include "core/site/Site.h"

namespace kelvo {

// The alarm inputs of a channel's camera that a sensor can stand for.
int SensorInputCount(Site& site, int channel);
// False, with a warning that stands above `parent` until it is answered, when the map shows that channel's
// camera already.
bool CheckCameraFree(QWidget* parent, const MapTree& tree, MapId map, int channel);

// Asks for a new icon's channel, and for a camera's direction or a sensor's input. However it is closed,
// the choice counts.
class TMapCamSet : public QDialog {
    Q_OBJECT

public:
    TMapCamSet(Site& site, const MapTree& tree, MapId map, const PlacedIcon& icon, QWidget* parent);

    // Without a channel when the chosen one is taken.
    const PlacedIcon& Icon() const { return icon_; }

private:
    void ChooseChannel(int channel);
    void ListInputs();

    Site& site_;
    const MapTree tree_;
    const MapId map_;
    PlacedIcon icon_;
    QComboBox* const detail_;
};

}  // namespace kelvo
