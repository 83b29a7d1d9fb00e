#include "ui/cards/CameraCardPlayer.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHideEvent>

#include "core/foundation/Translator.h"
#include "ui/widgets/Dialogs.h"

namespace kelvo {
namespace {

// The recording as it lies in the store, or nothing when it could not be fetched.
std::optional<CardRecording> Fetch(CameraCards& cards, int channel, SD_FILE_PARAM entry) {
    const QString path = cards.DownloadSdCardFile(channel, entry);
    if (path.isEmpty())
        return std::nullopt;
    const bool isSequence = entry.kind == CardFileKind::PictureSequence;
    entry.files = isSequence ? ListSequence(path) : QStringList{QFileInfo(path).fileName()};
    return CardRecording{entry, isSequence ? QDir::cleanPath(path) : QFileInfo(path).path()};
}

}  // namespace

CameraCardPlayer::CameraCardPlayer(Site& site, CameraCards& cards, SoundDevices& sound, QWidget* parent)
    : TFormPlayer(sound, ClipStep::OneFrame, parent),
      site_(site),
      cards_(cards),
      channels_(Named<QComboBox>("ComboCh")) {
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins({});
    row->addWidget(new TLabel(UiText(Text::Ch)));
    row->addWidget(channels_, 1);
    SetListHeader(header);
    connect(channels_, &QComboBox::activated, this, &CameraCardPlayer::ListChannel);
    connect(&Viewer(), &RecordingViewer::Saved, this, &CameraCardPlayer::LogSave);
}

void CameraCardPlayer::ShowChannel(int channel) {
    channels_->clear();
    for (int each = 0; each < site_.ChannelCount(); ++each)
        channels_->addItem(QString("%1 : %2").arg(each + 1).arg(site_.Settings().Camera(each)->Tag));
    channels_->setCurrentIndex(std::clamp(channel, 0, channels_->count() - 1));
    open();
    ListChannel();
}

void CameraCardPlayer::ListChannel() {
    StartLoading();
    Viewer().Clear();
    SetRecordings({});
    camera_.Run([this, channel = channels_->currentIndex()] { return cards_.List(channel); },
                [this](const CardFileSet& entries) {
                    BusyBox().close();
                    CardRecordings recordings;
                    for (const SD_FILE_PARAM& entry : entries)
                        recordings.push_back({entry});
                    SetRecordings(std::move(recordings));
                });
}

void CameraCardPlayer::Open(const CardRecording& recording) {
    StartLoading();
    camera_.Run([this, channel = channels_->currentIndex(),
                 recording] { return Fetch(cards_, channel, recording.entry); },
                [this](const std::optional<CardRecording>& fetched) {
                    BusyBox().close();
                    if (fetched)
                        return Viewer().Show(*fetched);
                    Viewer().Clear();
                    PostMessage(this, Text::Error,
                                Translate("The recording could not be fetched from the camera."));
                });
}

void CameraCardPlayer::StartLoading() {
    camera_.Cancel();
    BusyBox().show();
}

void CameraCardPlayer::hideEvent(QHideEvent* event) {
    if (event->spontaneous())
        return;
    camera_.Cancel();
    BusyBox().close();
    Viewer().Clear();
    SetRecordings({});
}

void CameraCardPlayer::LogSave(const QString& source, const QString& copy) {
    const User_Group user = site_.CurrentUser();
    site_.Logs().WriteLog(LogKind::User, UiText(Text::LogSavedCardFile, user.User, user.Group, source,
                                                channels_->currentIndex() + 1, copy));
}

}  // namespace kelvo
