#include "ui/setup/camera/pages/ConnectionGroup.h"

#include <QDesktopServices>

#include "core/site/ChannelLine.h"
#include "core/site/SettingsChecks.h"
#include "ui/setup/camera/FieldControls.h"
#include "ui/widgets/Dialogs.h"
#include "ui/widgets/Translation.h"

namespace kelvo {
namespace {

using Camera = sys_camera_set;

constexpr auto kLinkCheckInterval = 500ms;
constexpr int kLinkChecks = 20;
constexpr int kStreamCount = 16;
constexpr int kPortDigits = 10;
constexpr int kLongestKey = 18;
constexpr char kAddressForms[] = "rtsp://host/path, http://host/path, host:port, sim:";

std::optional<int> PortRule(std::optional<int> typed) {
    return typed >= 1 && typed <= kHighestPortNumber ? typed : std::nullopt;
}

QLineEdit* Masked(QLineEdit* edit) {
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

// What the camera library can tell of the last attempt, or else what the link's status tells. A first
// attempt that is still running after the whole wait has had no answer.
QString WhyNotLinked(const CCamera& camera, bool waitedAll) {
    if (const std::optional<LinkFailure> failure = camera.LastLinkFailure())
        return LinkFailureText(*failure);
    switch (const LinkStatus status = camera.GetLinkStatus()) {
        case LinkStatus::NoLink:
            return waitedAll ? LinkFailureText({.cause = LinkFailure::Cause::NoAnswer}) : QString();
        case LinkStatus::Unreachable:
        case LinkStatus::Dropped:
            return {};
        default:
            return IsConnected(status) ? QString() : LinkStatusText(status);
    }
}

}  // namespace

QUrl CameraWebSite(const sys_camera_set& camera) {
    const bool isBareHost = !camera.IP.contains("://");
    const QUrl address(isBareHost ? "//" + camera.IP : camera.IP);
    if (address.host().isEmpty() || camera.IP.startsWith("sim:"))
        return {};
    QUrl site;
    site.setScheme("http");
    site.setHost(address.host());
    // A port typed with a bare host is the camera's own; in an URL it is the stream's.
    site.setPort(isBareHost ? address.port(camera.HttpPort) : camera.HttpPort);
    return site;
}

ConnectionGroup::ConnectionGroup(CameraEditSession& session)
    : QGroupBox("Basic Setting"), session_(session), busyBox_(new TDoing(this)) {
    QLineEdit* tag = FieldEdit(session, "Tag", &Camera::Tag);
    tag->setMaxLength(Camera::kMaxNameLength);

    new QFormLayout(this);
    AddRow("Channel Type", KindList());
    AddRow("Channel Tag", tag);
    AddRow("Attached Channel", SourceList(), CameraKind::Attached);
    AddCameraRows();

    busyBox_->setWindowModality(Qt::WindowModal);
    linkTimer_.setInterval(kLinkCheckInterval);
    connect(&linkTimer_, &QTimer::timeout, this, &ConnectionGroup::CheckLink);
    connect(busyBox_, &QDialog::rejected, this, [this] { EndWaiting(false); });
}

QComboBox* ConnectionGroup::KindList() {
    auto* list = Named<QComboBox>("CameraType");
    list->addItems({"Normal", "Attached"});
    connect(list, &QComboBox::activated, this, [this](int kind) { session_.SetKind(CameraKind(kind)); });
    Follow(session_, list, [list](const Camera& camera) { list->setCurrentIndex(int(camera.CameraType)); });
    return list;
}

QComboBox* ConnectionGroup::SourceList() {
    QComboBox* list = FieldList(session_, "AttachedCh", &Camera::AttachedCh, [this] {
        Choices choices;
        for (const int channel : session_.PossibleSources()) {
            const Camera& source = session_.ValuesOf(channel).camera;
            choices.push_back({QString("%1 [%2]").arg(source.Tag, source.IP), channel});
        }
        return choices;
    });
    list->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    return list;
}

// The address and the login have no length limit here: a save refuses what a paste would lose unseen.
void ConnectionGroup::AddCameraRows() {
    QLineEdit* address = FieldEdit(session_, "IP", &Camera::IP);
    address->setPlaceholderText(kAddressForms);
    address->setToolTip(kAddressForms);
    QLineEdit* key = Masked(FieldEdit(session_, "EditEncryptKey", &Camera::EncryptKey));
    key->setMaxLength(kLongestKey);
    TFlatBitBtn* web = ActionButton("BitBtnWeb", "Channel Web Site", [this] { OpenWebSite(); });
    TFlatBitBtn* reconnect = ActionButton("BitBtnReConnect", "ReConnect", [this] { Reconnect(); });

    const FormRows rows = {
        {"IP", address},
        {"Port", RowOf({NumberEdit(session_, "HttpPort", &Camera::HttpPort, kPortDigits, PortRule),
                        new TLabel("Streaming"),
                        FieldList(session_, "VideoStream", &Camera::VideoStream,
                                  Positions(NumbersFrom(1, kStreamCount)))})},
        {"ID", FieldEdit(session_, "Account", &Camera::Account)},
        {"Password", Masked(FieldEdit(session_, "Password", &Camera::Password))},
        {"", RowOf({WithCaption(reconnect), WithCaption(web)})},
    };
    for (const auto& [caption, control] : rows)
        AddRow(caption, control, CameraKind::Normal);

    auto* form = static_cast<QFormLayout*>(layout());
    AddRow("Encryption Key", key);
    form->setRowVisible(key, false);
}

void ConnectionGroup::AddRow(const QString& caption, QWidget* control, std::optional<CameraKind> onlyFor) {
    auto* form = static_cast<QFormLayout*>(layout());
    control->setAccessibleName(Translate(caption));
    form->addRow(new TLabel(caption), control);
    if (onlyFor)
        Follow(session_, control,
               [=](const Camera& camera) { form->setRowVisible(control, camera.CameraType == onlyFor); });
}

void ConnectionGroup::OpenWebSite() {
    const Camera& camera = session_.Values().camera;
    if (const QUrl site = CameraWebSite(camera); site.isValid())
        QDesktopServices::openUrl(site);
    else
        ShowMessage(this, Text::Warning,
                    camera.IP.isEmpty() ? UiText(Text::TheIpFieldIsEmpty) : InvalidValue("IP").Message());
}

void ConnectionGroup::Reconnect() {
    if (const Status begun = session_.Reconnect(); !begun)
        return ShowMessage(this, Text::Warning, begun.Message());
    waitingChannel_ = session_.Channel();
    checksLeft_ = kLinkChecks;
    busyBox_->SetText(UiText(Text::CameraConnecting), UiText(Text::Busy), TDoing::Mode::WithDots);
    busyBox_->show();
    linkTimer_.start();
}

void ConnectionGroup::CheckLink() {
    // The window has closed, and the link is as stored again.
    if (busyBox_->isHidden())
        return linkTimer_.stop();
    busyBox_->Step();
    const CCamera& camera = session_.GetSite().Live().Camera(waitingChannel_);
    const bool connected = camera.IsConnected();
    // A camera that refuses says so at once. One that has not answered yet gets the whole wait, as the
    // link tries again meanwhile: a camera that is slow to answer is not cut off before it.
    const std::optional<LinkFailure> failure = camera.LastLinkFailure();
    const bool refused = failure && failure->cause != LinkFailure::Cause::NoAnswer;
    if (connected || refused || --checksLeft_ == 0)
        EndWaiting(connected);
}

void ConnectionGroup::EndWaiting(bool connected) {
    linkTimer_.stop();
    busyBox_->hide();
    LiveSource& live = session_.GetSite().Live();
    const bool waitedAll = checksLeft_ == 0;
    const QString why = connected ? QString() : WhyNotLinked(live.Camera(waitingChannel_), waitedAll);
    if (!connected)
        live.GiveUpLink(waitingChannel_, waitedAll);
    // While the link was being made, the camera could tell little of itself.
    if (session_.Channel() == waitingChannel_)
        session_.ReadLinkedCamera();
    if (connected)
        return ShowMessage(this, Text::CameraConnecting, UiText(Text::ConnectSuccessed));
    const QString failed = UiText(Text::ConnectFailed);
    ShowWarning(this, Text::CameraConnecting, why.isEmpty() ? failed : failed + "\n\n" + why);
}

}  // namespace kelvo
