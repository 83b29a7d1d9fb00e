#include "ui/live/controls/DvrPanel.h"

namespace kelvo {
namespace {

constexpr auto kStatusInterval = 300ms;

constexpr struct Key {
    const char* objectName;
    const char* hint;
    DvrKey code;
} kKeys[] = {
    {"BtnDVR_Up", "Up", DvrKey::Up},
    {"BtnDVR_Down", "Down", DvrKey::Down},
    {"BtnDVR_Left", "Left", DvrKey::Left},
    {"BtnDVR_Right", "Right", DvrKey::Right},
    {"BtnDVR_Auto", "AUTO", DvrKey::Auto},
    {"BtnDVR_Select", "SEL", DvrKey::Select},
    {"BtnDVR_Enter", "ENTER", DvrKey::Enter},
    {"BtnDVR_Quad", "QUAD", DvrKey::Quad},
    {"BtnDVR_FRW", "<<", DvrKey::FastRewind},
    {"BtnDVR_RW", "Backward", DvrKey::Rewind},
    {"BtnDVR_PRW", "Previous Frame", DvrKey::StepBack},
    {"BtnDVR_Stop", "Stop", DvrKey::Stop},
    {"BtnDVR_PFW", "Next Frame", DvrKey::StepForward},
    {"BtnDVR_Play", "Play", DvrKey::Play},
    {"BtnDVR_FFW", ">>", DvrKey::FastForward},
};

// The columns of kVariations.
enum Keypad { kPlayer, kFourChannels, kEightChannels, kSixteenChannels, kKeypadCount };

// A control's place on one keypad. A coordinate of kSkin stays as the skin has it.
constexpr int kSkin = -1;
using Spot = std::optional<QPoint>;
constexpr Spot kAbsent;
constexpr Spot kShown = QPoint(kSkin, kSkin);

constexpr Spot At(int x, int y = kSkin) {
    return QPoint(x, y);
}

constexpr struct Variation {
    const char* objectName;
    Spot spots[kKeypadCount];
} kVariations[] = {
    {"BtnDVR_RW", {kAbsent, kAbsent, kShown, kShown}},
    {"BtnDVR_PRW", {kAbsent, kAbsent, kShown, kShown}},
    {"BtnDVR_Stop", {At(140), At(140), At(196), At(196)}},
    {"BtnDVR_PFW", {kAbsent, At(168), At(224), At(224)}},
    {"BtnDVR_Play", {At(168), At(196), At(252), At(252)}},
    {"BtnDVR_FFW", {At(196), At(224), At(280), At(280)}},
    {"BtnDVR_Quad", {kAbsent, At(111, 43), kAbsent, kAbsent}},
    {"BtnDVR_Auto", {kAbsent, kAbsent, At(111, 43), At(312, 14)}},
    {"BtnDVR_Select", {kAbsent, kAbsent, At(188, 43), At(312, 42)}},
    {"BtnDVR_Enter", {kAbsent, At(188, 43), At(265, 43), At(312, 70)}},
    {"BtnRemoteSearch", {kShown, kAbsent, kAbsent, kAbsent}},
    {"LabelRemotePBState", {kShown, kAbsent, kAbsent, kAbsent}},
    {"ImageDVR_Center", {kAbsent, kShown, kShown, kShown}},
    {"ImageDVR_Split1", {kAbsent, kAbsent, kShown, kAbsent}},
    {"ImageDVR_Split4", {kAbsent, kAbsent, At(45, 5), At(45, 98)}},
    {"ImageDVR_Split8", {kAbsent, kAbsent, kShown, kAbsent}},
    {"ImageDVR_Split9", {kAbsent, kAbsent, At(89, 50), At(45, 5)}},
    {"ImageDVR_Split13", {kAbsent, kAbsent, kAbsent, kShown}},
    {"ImageDVR_Split16", {kAbsent, kAbsent, kAbsent, kShown}},
};

const std::map<int, Keypad> kKeypadOfChannels = {
    {4, kFourChannels}, {8, kEightChannels}, {16, kSixteenChannels}};

QString ChannelKeyName(int number) {
    return QString("BtnDVR_CH%1").arg(number);
}

void Put(QWidget& control, Spot spot) {
    control.setVisible(spot.has_value());
    if (spot)
        control.move(spot->x() == kSkin ? control.x() : spot->x(),
                     spot->y() == kSkin ? control.y() : spot->y());
}

// Each press of the fast key asks for the next speed.
std::optional<DvrKey> FasterThan(const DvrPlayStatus& status) {
    using State = DvrPlayStatus::State;
    static const std::map<int, DvrKey> next = {{1, DvrKey::Speed2},   {2, DvrKey::Speed8},
                                               {8, DvrKey::Speed16},  {16, DvrKey::Speed32},
                                               {32, DvrKey::Speed64}, {64, DvrKey::Speed2}};
    if (status.state == State::FastForward)
        return next.contains(status.speed) ? std::optional(next.at(status.speed)) : std::nullopt;
    return status.state == State::Forward || status.state == State::Backward ? DvrKey::Speed2 : DvrKey{};
}

}  // namespace

DvrPanel::DvrPanel(Site& site, QWidget* parent)
    : CameraPanel("DVRCtrlGroup", "DVR Control", {402, 118}, site, parent),
      playState_(Named<TLabel>("LabelRemotePBState", QString(), this)),
      playTime_(Named<TLabel>("LabelRemotePBTime", QString(), this)) {
    for (TLabel* label : {playState_, playTime_}) {
        label->resize(124, 18);
        label->setAlignment(Qt::AlignCenter);
    }
    for (const Variation& variation : kVariations) {
        if (QByteArrayView(variation.objectName).startsWith("Image"))
            Named<TImage>(variation.objectName, this);
    }
    AddKeys();
    connect(&statusTimer_, &QTimer::timeout, this, &DvrPanel::ShowPlayStatus);
}

void DvrPanel::AddKeys() {
    const auto add = [this](const QString& objectName, const QString& hint, DvrKey code) {
        connect(AddButton(objectName, hint), &QAbstractButton::clicked, this, [this, code] { Press(code); });
    };
    for (const Key& key : kKeys)
        add(key.objectName, key.hint, key.code);
    for (int number = int(DvrKey::FirstChannel); number <= int(DvrKey::LastChannel); ++number)
        add(ChannelKeyName(number), QString::number(number), DvrKey(number));
    connect(AddButton("BtnRemoteSearch", "Search"), &QAbstractButton::clicked, this, [this] {
        if (MayControl())
            emit SearchRequested();
    });
}

bool DvrPanel::Fit() {
    playsOwnRecordings_ = Camera().QueryCapability3();
    const int channels = playsOwnRecordings_ ? 0 : Camera().SupportsDVR();
    if (!playsOwnRecordings_ && !kKeypadOfChannels.contains(channels))
        return false;

    const Keypad keypad = playsOwnRecordings_ ? kPlayer : kKeypadOfChannels.at(channels);
    for (const Variation& variation : kVariations)
        Put(*findChild<QWidget*>(variation.objectName), variation.spots[keypad]);
    for (int number = int(DvrKey::FirstChannel); number <= int(DvrKey::LastChannel); ++number)
        findChild<QWidget*>(ChannelKeyName(number))->setVisible(number <= channels);
    for (const Key& key : kKeys) {
        if (key.code >= DvrKey::Up && key.code <= DvrKey::Right)
            findChild<QWidget*>(key.objectName)->setEnabled(!playsOwnRecordings_);
    }
    playTime_->hide();
    if (playsOwnRecordings_) {
        ShowPlayStatus();
        statusTimer_.start(kStatusInterval);
    }
    return true;
}

void DvrPanel::Press(DvrKey key) {
    if (!MayControl())
        return;
    const bool choosesSpeed = playsOwnRecordings_ && key == DvrKey::FastForward;
    if (const auto sent = choosesSpeed ? FasterThan(site_.Live().PlayStatus(Channel())) : key)
        Camera().SendDVRKey(*sent);
}

void DvrPanel::ShowPlayStatus() {
    using State = DvrPlayStatus::State;
    const DvrPlayStatus status = site_.Live().PlayStatus(Channel());
    switch (status.state) {
        case State::Live:
            playState_->setText("LIVE");
            break;
        case State::Forward:
        case State::FastForward:
            playState_->setText(QString("PLAYBACK  x %1").arg(status.speed));
            break;
        case State::Backward:
            playState_->setText("PLAYBACK REW");
            break;
        default:
            return;
    }
    playTime_->setText(status.time.ToDateTime().toString("yyyy/MM/dd hh:mm:ss"));
    playTime_->setVisible(status.state != State::Live);
}

}  // namespace kelvo
