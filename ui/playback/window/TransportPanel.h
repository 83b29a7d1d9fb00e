#pragma once

#include "core/playback/engine/PlaySession.h"
#include "ui/widgets/ControlGroup.h"

namespace kelvo {

// Play, pause, speed and single steps, under the dialled speed.
class TransportPanel : public ControlGroup {
public:
    TransportPanel(PlaySession& session, QWidget* parent);
};

}  // namespace kelvo
