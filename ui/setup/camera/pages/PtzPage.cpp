#include "ui/setup/camera/pages/PtzPage.h"

#include "core/site/PtzRouting.h"
#include "ui/setup/camera/FieldControls.h"
#include "ui/setup/camera/pages/PresetGroups.h"
#include "ui/widgets/Controls.h"

namespace kelvo {
namespace {

using Camera = sys_camera_set;
using enum PtzOperation;

constexpr int kLastDeviceId = 127;
constexpr int kTopSpeed = 9;
constexpr int kTourCount = 8;
constexpr int kPatrolDigits = 6;
constexpr int kDefaultPatrolMinutes = 3;
constexpr int kCustomType = -1;

}  // namespace

PtzPage::PtzPage(CameraEditSession& session, const CameraTools& tools) : session_(session), tools_(tools) {
    auto* keys = new QGridLayout;
    keys->addWidget(Offered(&PtzProtocol::movement, FunctionGroup()), 0, 0);
    keys->addWidget(Offered(&PtzProtocol::osd, OsdGroup()), 0, 1);
    auto* runs = new QHBoxLayout;
    runs->addWidget(Offered(&PtzProtocol::scan, ScanGroup()));
    runs->addWidget(Offered(&PtzProtocol::patrol, PatrolGroup()), 1);
    runs->addWidget(Offered(&PtzProtocol::tour, TourGroup()));

    QVBoxLayout* right = ColumnOf({Offered(&PtzProtocol::presets, PresetGroup(session)),
                                   Offered(&PtzProtocol::alarmPresets, AlarmPresetGroup(session))});
    right->insertLayout(0, keys);
    right->insertLayout(1, runs);
    right->insertWidget(right->count() - 1, CustomCommandsGroup());
    auto* columns = new QHBoxLayout(this);
    columns->addLayout(
        ColumnOf({GroupOf("Preview", {new ChannelPreview(session, tools)}), CommunicationGroup()}));
    columns->addLayout(right, 1);
}

bool PtzPage::TakesCustomCommands() const {
    return session_.GetSite().GetFeatures().customPtzCommands && session_.Capabilities().customPtzCommands;
}

bool PtzPage::UsesCustomCommands() const {
    return TakesCustomCommands() && session_.Values().camera.UsePTZ;
}

PtzProtocol PtzPage::Protocol() const {
    const Camera& camera = session_.Values().camera;
    if (!UsesCustomCommands())
        return PtzProtocolNamed(session_.Capabilities().ptzProtocols.value(camera.PTZProtocol));
    PtzProtocol custom = PtzProtocols().front();
    custom.baudRate = true;
    custom.movement = custom.focus = custom.zoom = custom.iris = custom.patrol = camera.PTZType > 0;
    return custom;
}

QWidget* PtzPage::Offered(bool PtzProtocol::*offered, QWidget* control) {
    ShowWhile(session_, {control}, [=, this](const Camera&) { return Protocol().*offered; });
    return control;
}

QGroupBox* PtzPage::CommunicationGroup() {
    const auto list = [this](const char* name, int Camera::*field, const Choices& choices,
                             bool PtzProtocol::*offered) {
        QComboBox* box = FieldList(session_, name, field, choices);
        EnableWhile(session_, {box}, [=, this](const Camera&) { return Protocol().*offered; });
        return box;
    };
    const QStringList baudRates = {"2400", "4800", "9600"};
    return FormOf(
        "Communication Option",
        {{"Type", TypeList()},
         {"Device ID", list("DeviceID", &Camera::DeviceID, Numbers(NumbersFrom(1, kLastDeviceId)),
                            &PtzProtocol::deviceId)},
         {"Baud Rate", list("BaudRate", &Camera::BaudRate, Positions(baudRates), &PtzProtocol::baudRate)},
         {"Speed", list("Speed", &Camera::Speed, Numbers(NumbersFrom(0, kTopSpeed)), &PtzProtocol::speed)},
         {"", HeldMovesBox()}});
}

// An ONVIF head moves while held whatever its row, so it is offered the box too.
QWidget* PtzPage::HeldMovesBox() {
    QWidget* box = FieldBox(session_, "Continuous", "Continuous", &Camera::Continuous);
    ShowWhile(session_, {box}, [this](const Camera&) { return HoldsMoves(); });
    return box;
}

bool PtzPage::HoldsMoves() const {
    return Protocol().heldMoves || session_.Capabilities().heldMoves;
}

QWidget* PtzPage::TypeList() {
    auto* list = Named<QComboBox>("PTZProtocol");
    connect(list, &QComboBox::activated, this,
            [=, this](int item) { ChooseType(list->itemData(item).toInt()); });
    Follow(session_, list, [=, this](const Camera& camera) {
        Choices types = Positions(session_.Capabilities().ptzProtocols);
        if (TakesCustomCommands())
            types.push_back({UiText(Text::PtzCustomCommands), kCustomType});
        ShowChoices(*list, types, UsesCustomCommands() ? kCustomType : camera.PTZProtocol);
    });
    EnableWhile(session_, {list}, [list](const Camera&) { return list->count() > 0; });
    return list;
}

void PtzPage::ChooseType(int type) {
    const PtzProtocol& protocol = PtzProtocolNamed(session_.Capabilities().ptzProtocols.value(type));
    session_.Edit([&](ChannelSettings& values) {
        Camera& camera = values.camera;
        camera.UsePTZ = type == kCustomType;
        if (!camera.UsePTZ)
            camera.PTZProtocol = type;
        // Nothing could switch it off any more.
        if (!protocol.heldMoves && !session_.Capabilities().heldMoves && (protocol.movement || camera.UsePTZ))
            camera.Continuous = false;
    });
}

QGroupBox* PtzPage::FunctionGroup() {
    QWidget* keys = KeyPad({
        {"BitBtnUL", "UL", UpLeft},
        {"BitBtnUp", "Up", Up, nullptr, StartUp},
        {"BitBtnUR", "UR", UpRight},
        {"BitBtnLeft", "Left", Left, nullptr, StartLeft},
        {"BitBtnStop", "Stop", Home},
        {"BitBtnRight", "Right", PtzOperation::Right, nullptr, StartRight},
        {"BitBtnDL", "DL", DownLeft},
        {"BitBtnDown", "Down", Down, nullptr, StartDown},
        {"BitBtnDR", "DR", DownRight},
        {"BitBtnZi", "Zoom In", ZoomIn, &PtzProtocol::zoom},
        {"BitBtnZo", "Zoom Out", ZoomOut, &PtzProtocol::zoom},
        {"BitBtnFi", "Focus In", FocusIn, &PtzProtocol::focus},
        {"BitBtnFo", "Focus Out", FocusOut, &PtzProtocol::focus},
        {"BitBtnIRISl", "IRIS Large", IrisOpen, &PtzProtocol::iris},
        {"BitBtnIRISs", "IRIS Small", IrisClose, &PtzProtocol::iris},
    });
    return GroupOf("Function", {keys});
}

QGroupBox* PtzPage::ScanGroup() {
    return GroupOf(
        "Auto Scan",
        {KeyPad({{"BitBtnAScan", "Auto Scan", AutoScan}}), StopKey({"BitBtnSScan", "Stop Scan", StopScan})},
        Qt::Horizontal);
}

QGroupBox* PtzPage::PatrolGroup() {
    QWidget* minutes = RowOf({NumberEdit(session_, "EditPatrolTimer", &Camera::PatrolInterval, kPatrolDigits,
                                         Duration(kDefaultPatrolMinutes)),
                              new TLabel("min")});
    EnableWhile(session_, {minutes}, &Camera::PatrolTimer);
    return GroupOf(
        "Auto Patrol",
        {KeyPad({{"BitBtnAPatrol", "Auto Patrol", AutoPatrol}, {"BitBtnSPatrol", "Stop Patrol", StopPatrol}}),
         FieldBox(session_, "CheckBoxPatrolTimer", "Timer", &Camera::PatrolTimer), minutes},
        Qt::Horizontal);
}

QGroupBox* PtzPage::TourGroup() {
    QComboBox* number = NumberList("TourNumber", 1, kTourCount);
    TFlatBitBtn* start = ActionButton("BitBtnATour", "Auto Tour", [=, this] {
        SendToHead(session_, AutoTour, Protocol().tourNumber ? number->currentText().toInt() : 1);
    });
    return GroupOf("Auto Tour",
                   {new ButtonBay({start}), StopKey({"BitBtnSTour", "Stop Tour", StopTour}),
                    Offered(&PtzProtocol::tourNumber, number)},
                   Qt::Horizontal);
}

QGroupBox* PtzPage::OsdGroup() {
    QWidget* keys = KeyPad({
        {"BtnOSDMenu", "Menu", OsdMenu},
        {"BtnOSDUp", "Up", OsdUp, &PtzProtocol::osdKeys},
        {"BtnOSDExit", "Exit", OsdExit, &PtzProtocol::osdKeys},
        {"BtnOSDLeft", "Left", OsdLeft, &PtzProtocol::osdKeys},
        {"BtnOSDSel", "Select", OsdSelect, &PtzProtocol::osdKeys},
        {"BtnOSDRight", "Right", OsdRight, &PtzProtocol::osdKeys},
        {"BtnOSDDown", "Down", OsdDown, &PtzProtocol::osdKeys},
        {"BtnOSDConfirm", "Confirm", OsdConfirm, &PtzProtocol::osdKeys},
    });
    auto* group = new QGroupBox("OSD");
    (new QHBoxLayout(group))->addWidget(keys, 0, Qt::AlignCenter);
    return group;
}

QGroupBox* PtzPage::CustomCommandsGroup() {
    QGroupBox* group = CustomCommandGroup(session_, tools_);
    ShowWhile(session_, {group}, [this](const Camera&) { return TakesCustomCommands(); });
    return group;
}

TFlatBitBtn* PtzPage::KeyButton(const Key& key) {
    const auto isHeld = [key, this] { return key.held && session_.Values().camera.Continuous; };
    TFlatBitBtn* button = ActionButton(key.name, key.caption, [=, this] {
        if (!isHeld())
            Send(key.operation);
    });
    connect(button, &QPushButton::pressed, this, [=, this] {
        if (!isHeld())
            return;
        moving_ = &session_.Camera();
        move_ = moving_->IsConnected() ? moving_->PTZControl(*key.held) : 0;
    });
    // Whoever has taken the head since holds it now: the release stops nothing of theirs.
    connect(button, &QPushButton::released, this, [this] {
        if (CCamera* camera = std::exchange(moving_, nullptr))
            camera->StopMove(std::exchange(move_, 0));
    });
    if (key.offered)
        Offered(key.offered, button);
    return button;
}

QWidget* PtzPage::KeyPad(std::initializer_list<Key> keys) {
    QWidgetList buttons;
    for (const Key& key : keys)
        buttons << KeyButton(key);
    return new ButtonBay(buttons);
}

QWidget* PtzPage::StopKey(const Key& key) {
    QWidget* bay = KeyPad({key});
    ShowWhile(session_, {bay}, [this](const Camera&) { return !Protocol().heldMoves; });
    return bay;
}

void PtzPage::Send(PtzOperation operation) {
    if (session_.Camera().IsConnected()) {
        SendPtzOperation(session_.Camera(), session_.Values().camera,
                         *session_.GetSite().Settings().PtzCommands(), operation);
    }
}

}  // namespace kelvo
