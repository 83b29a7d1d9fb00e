#include "ui/cards/RecordingViewer.h"

#include <QFileDialog>
#include <QImageReader>
#include <QPushButton>

#include "ui/widgets/Dialogs.h"
#include "ui/widgets/Icons.h"
#include "ui/widgets/Translation.h"

namespace kelvo {
namespace {

constexpr QSize kLargestPicture{720, 480};
constexpr QSize kEmptyPicture{291, 219};
constexpr QSize kButtonSize{36, 30};
constexpr int kButtonPitch = 40;
constexpr int kBarTop = 46;
constexpr auto kSlideTime = 100ms;

}  // namespace

RecordingViewer::RecordingViewer(SoundDevices& sound, ClipStep step, QWidget* parent)
    : QWidget(parent),
      sound_(sound),
      step_(step),
      bar_(Named<PositionBar>("ShapeBar", this)),
      counter_(Named<TStaticText>("LabelJpegCount", QString(), this)),
      picture_(Named<TImage>("ImageViewer", this)) {
    const std::tuple<Transport, const char*, const char*, Text> buttons[] = {
        {Transport::Play, "BtnPlay", "play", Text::Play},
        {Transport::Pause, "BtnPause", "pause", Text::Pause},
        {Transport::Stop, "BtnStop", "stop", Text::Stop},
        {Transport::Back, "BtnReward", "step-back", Text::Backward},
        {Transport::Forward, "BtnForward", "step-forward", Text::Forward},
    };
    for (const auto& [order, name, icon, hint] : buttons) {
        transport_ << AddButton(name, icon, hint, int(transport_.size()) * kButtonPitch);
        connect(transport_.last(), &QPushButton::clicked, this,
                [this, order] { clip_ ? SteerClip(order) : SteerSlideShow(order); });
    }
    save_ = AddButton("BitBtnSave", "save", Text::Save, 5 * kButtonPitch + 16);
    connect(save_, &QPushButton::clicked, this, &RecordingViewer::SaveCopy);
    connect(bar_, &PositionBar::PositionChosen, this, [this](int64_t position) {
        if (clip_)
            clip_->PlayFrom(position);
    });
    counter_->setGeometry(2, kBarTop, 200, 20);

    slideTimer_.setSingleShot(true);
    slideTimer_.setInterval(kSlideTime);
    connect(&slideTimer_, &QTimer::timeout, this, [this] { ShowJpegFile(jpegIndex_ + 1); });
    Clear();
}

QPushButton* RecordingViewer::AddButton(const char* name, const QString& icon, Text hint, int left) {
    auto* button = Named<QPushButton>(name, LineIcon(icon, palette()), QString(), this);
    button->setAutoDefault(false);
    button->setGeometry({QPoint(left, 8), kButtonSize});
    SetHint(button, hint);
    return button;
}

void RecordingViewer::Clear() {
    Show({});
    Display({});
}

void RecordingViewer::Show(const CardRecording& recording) {
    clip_.reset();
    slideTimer_.stop();
    loading_.Cancel();
    recording_ = recording;
    jpegIndex_ = 0;
    failureReported_ = false;

    const CardFileKind kind = recording.entry.kind;
    const bool hasFiles = !recording.entry.files.isEmpty();
    showRunning_ = hasFiles && kind == CardFileKind::PictureSequence;
    for (QPushButton* button : transport_)
        button->setVisible(hasFiles && kind != CardFileKind::Picture);
    save_->setEnabled(hasFiles);
    bar_->setVisible(hasFiles && kind == CardFileKind::Avi);
    bar_->Follow(0, 0);
    counter_->setVisible(showRunning_);

    if (!hasFiles)
        Display({});
    else if (kind == CardFileKind::Avi)
        OpenAviFile();
    else
        ShowJpegFile(0);
}

void RecordingViewer::OpenAviFile() {
    clip_ = std::make_unique<ClipPlayer>(recording_.PathOf(0), sound_);
    connect(clip_.get(), &ClipPlayer::Failed, this, &RecordingViewer::ReportUnreadable);
    connect(clip_.get(), &ClipPlayer::PictureChanged, this, [this](const QImage& picture) {
        Display(picture);
        bar_->Follow(clip_->Position(), clip_->Length());
    });
}

void RecordingViewer::SteerClip(Transport order) {
    const int64_t step = step_ == ClipStep::OneFrame ? 1 : std::max<int64_t>(clip_->Length() / 10, 1);
    switch (order) {
        case Transport::Play:
            return clip_->Play();
        case Transport::Pause:
            return clip_->PauseOrResume();
        case Transport::Stop:
            return clip_->StopAt(0);
        case Transport::Back:
            return clip_->StopAt(clip_->Position() - step);
        case Transport::Forward:
            return clip_->StopAt((clip_->IsAtEnd() ? 0 : clip_->Position()) + step);
    }
}

void RecordingViewer::SteerSlideShow(Transport order) {
    slideTimer_.stop();
    loading_.Cancel();
    showRunning_ = order == Transport::Play;
    const qsizetype last = recording_.entry.files.size() - 1;
    switch (order) {
        case Transport::Play:
            return ShowJpegFile(jpegIndex_ == last ? 0 : jpegIndex_);
        case Transport::Pause:
            return;
        case Transport::Stop:
            return ShowJpegFile(0);
        case Transport::Back:
            return ShowJpegFile(std::max<qsizetype>(jpegIndex_ - 1, 0));
        case Transport::Forward:
            return ShowJpegFile(std::min(jpegIndex_ + 1, last));
    }
}

void RecordingViewer::ShowJpegFile(qsizetype index) {
    const auto load = [path = recording_.PathOf(index)] { return QImageReader(path, "jpeg").read(); };
    loading_.Run(load, [this, index](const QImage& picture) {
        const qsizetype count = recording_.entry.files.size();
        jpegIndex_ = index;
        counter_->setText(QString("%1 / %2").arg(index + 1).arg(count));
        picture.isNull() ? ReportUnreadable() : Display(picture);
        if (showRunning_ && index + 1 < count)
            slideTimer_.start();
    });
}

void RecordingViewer::Display(const QImage& picture) {
    const bool fits = picture.size().boundedTo(kLargestPicture) == picture.size();
    const QSize size = picture.isNull() ? kEmptyPicture : fits ? picture.size() : kLargestPicture;
    picture_->SetPicture(QPixmap::fromImage(picture));
    if (picture_->size() == size)
        return;
    picture_->setGeometry({QPoint(0, kPictureTop), size});
    resize(std::max(size.width(), kEmptyPicture.width()), kPictureTop + size.height());
    bar_->setGeometry(0, kBarTop, size.width(), 20);
    emit Resized();
}

// Once for each recording, so that a slide show does not bury the user in boxes.
void RecordingViewer::ReportUnreadable() {
    picture_->SetPicture({});
    if (!std::exchange(failureReported_, true))
        PostMessage(window(), Text::Error,
                    Translate("This file cannot be shown:") + '\n' + recording_.PathOf(jpegIndex_));
}

void RecordingViewer::SaveCopy() {
    const QString source = recording_.PathOf(jpegIndex_);
    const QString copy = QFileDialog::getSaveFileName(
        window(), UiText(Text::Save), QFileInfo(source).fileName(), clip_ ? "*.avi" : "*.jpg");
    if (copy.isEmpty())
        return;
    const auto write = [source, copy] {
        if (QFileInfo(copy).canonicalFilePath() == QFileInfo(source).canonicalFilePath() &&
            QFile::exists(source))
            return Status::Failure(Translate("A file cannot be saved over itself."));
        return CopyFileAtomically(source, copy);
    };
    saving_.Run(write, [this, source, copy](const Status& status) {
        if (status)
            emit Saved(source, copy);
        else
            PostMessage(window(), Text::Error, status.Message());
    });
}

}  // namespace kelvo
