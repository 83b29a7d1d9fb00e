#pragma once

#include <QGroupBox>

#include "core/optolink/PtzProtocols.h"
#include "ui/setup/camera/ChannelPreview.h"
#include "ui/widgets/FlatButtons.h"

namespace kelvo {

// Sets up the PTZ head and drives it. The chosen protocol decides which controls show.
class PtzPage : public QWidget {
    Q_OBJECT

public:
    PtzPage(CameraEditSession& session, const CameraTools& tools);

private:
    struct Key {
        const char* name;
        const char* caption;
        PtzOperation operation;
        bool PtzProtocol::*offered = nullptr;  // null: whenever its group shows
        std::optional<PtzOperation> held;
    };

    bool TakesCustomCommands() const;
    bool UsesCustomCommands() const;
    PtzProtocol Protocol() const;
    bool HoldsMoves() const;
    QWidget* HeldMovesBox();
    QWidget* Offered(bool PtzProtocol::*offered, QWidget* control);

    QGroupBox* CommunicationGroup();
    QWidget* TypeList();
    void ChooseType(int type);
    QGroupBox* FunctionGroup();
    QGroupBox* ScanGroup();
    QGroupBox* PatrolGroup();
    QGroupBox* TourGroup();
    QGroupBox* OsdGroup();
    QGroupBox* CustomCommandsGroup();

    TFlatBitBtn* KeyButton(const Key& key);
    QWidget* KeyPad(std::initializer_list<Key> keys);
    QWidget* StopKey(const Key& key);
    void Send(PtzOperation operation);

    CameraEditSession& session_;
    const CameraTools& tools_;
    CCamera* moving_ = nullptr;  // while an arrow is held
    uint64_t move_ = 0;          // the head's taking that it made
};

}  // namespace kelvo
