#pragma once

#include <QTimer>

#include "core/cards/CardRecording.h"
#include "core/cards/ClipPlayer.h"
#include "core/foundation/BackgroundWork.h"
#include "core/foundation/Texts.h"
#include "ui/cards/PositionBar.h"
#include "ui/widgets/Controls.h"

class QPushButton;

namespace kelvo {

enum class ClipStep { OneFrame, OneTenth };

// Shows one recording of a card: a clip, a picture or a slide show, with the buttons that it needs.
// It is as large as its picture, which is stretched to 720 x 480 when it exceeds that.
class RecordingViewer : public QWidget {
    Q_OBJECT

public:
    static constexpr int kPictureTop = 71;

    RecordingViewer(SoundDevices& sound, ClipStep step, QWidget* parent);

    void Show(const CardRecording& recording);
    void Clear();

signals:
    void Resized();
    void Saved(const QString& source, const QString& copy);

private:
    enum class Transport { Play, Pause, Stop, Back, Forward };

    QPushButton* AddButton(const char* name, const QString& icon, Text hint, int left);
    void OpenAviFile();
    void SteerClip(Transport order);
    void SteerSlideShow(Transport order);
    void ShowJpegFile(qsizetype index);
    void Display(const QImage& picture);
    void ReportUnreadable();
    void SaveCopy();

    SoundDevices& sound_;
    const ClipStep step_;
    QList<QPushButton*> transport_;
    QPushButton* save_;
    PositionBar* const bar_;
    TStaticText* const counter_;
    TImage* const picture_;

    CardRecording recording_;
    qsizetype jpegIndex_ = 0;  // the picture shown
    bool showRunning_ = false;
    bool failureReported_ = false;
    QTimer slideTimer_;
    std::unique_ptr<ClipPlayer> clip_;
    BackgroundWork loading_;
    BackgroundWork saving_;
};

}  // namespace kelvo
