#include "ui/playback/window/PictureExport.h"

#include <QPrintDialog>
#include <QPrinter>

#include "core/foundation/Formats.h"
#include "core/foundation/Translator.h"
#include "core/video/display/Masks.h"
#include "ui/widgets/Controls.h"
#include "ui/widgets/Dialogs.h"

namespace kelvo {
namespace {

constexpr int kJpegQuality = 80;

}  // namespace

QString JpegName(int channel, FileTime time) {
    return QString::asprintf("C%02d_", channel + 1) + time.ToDateTime().toString("yyyyMMdd_HHmmss") + ".jpg";
}

Status PrintPicture(const QImage& picture, QPrinter& printer) {
    printer.setPageOrientation(QPageLayout::Landscape);
    QPainter painter;
    if (painter.begin(&printer)) {
        painter.drawImage(painter.viewport(), picture);
        if (painter.end())
            return Status::Ok();
    }
    return Status::Failure(Translate("The picture could not be printed."));
}

std::optional<int> PictureExport::Begin(Text noPicture) {
    const QPointer alive(this);  // another login may close the window
    if (!site_.Require(Right::Backup) || !alive)
        return std::nullopt;
    const std::optional<int> channel = manager_.Panes().Selected();
    if (!channel || manager_.GetChannelTime(*channel) == FileTime()) {
        ShowMessage(&window_, Text::Warning, UiText(noPicture));
        return std::nullopt;
    }
    session_.Hold();
    return channel;
}

void PictureExport::Ask(QDialog* dialog, std::function<void()> accepted) {
    connect(dialog, &QDialog::finished, this, [this, dialog, accepted = std::move(accepted)](int result) {
        if (result == QDialog::Accepted)
            accepted();
        session_.Resume();
        dialog->deleteLater();
    });
    dialog->open();
}

void PictureExport::SaveJpeg() {
    const std::optional<int> channel = Begin(Text::ThereIsNoImageToSave);
    if (!channel)
        return;
    auto* dialog = Named<QFileDialog>("SaveDialog1", &window_, UiText(Text::SaveToJpeg));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setNameFilter("JPEG(*.jpg)");
    dialog->setDefaultSuffix("jpg");
    dialog->selectFile(JpegName(*channel, manager_.GetChannelTime(*channel)));
    Ask(dialog, [this, dialog, channel] { SaveSnapshot(*channel, dialog->selectedFiles().value(0)); });
}

QImage PictureExport::MaskedPicture(int channel) const {
    QImage picture = manager_.Filter(channel)->SnapshotToBitmap();
    for (const QRect& mask : MaskRects(site_.Settings().Camera(channel)->MaskRect, picture.size()))
        QPainter(&picture).fillRect(mask, Qt::black);
    return picture;
}

void PictureExport::SaveSnapshot(int channel, const QString& path) {
    const QString time = FormatDateTimeBySetting(manager_.GetChannelTime(channel),
                                                 site_.Settings().System()->DateFormat, TimeDetail::Seconds);
    const SnapshotCaptions captions{site_.Settings().Camera(channel)->Tag, time};
    const User_Group user = site_.CurrentUser();
    const QString logLine = UiText(Text::LogSavedJpeg, user.User, user.Group, time, channel + 1, path);
    const auto save = [=, picture = MaskedPicture(channel), &logs = site_.Logs()] {
        const Status status = SaveCaptionedJpeg(picture, path, captions, kJpegQuality);
        if (status)
            logs.WriteLog(LogKind::User, logLine);
        return status;
    };
    disk_.Run(save, [this](const Status& status) { Report(status); });
}

void PictureExport::Print() {
    const std::optional<int> channel = Begin(Text::ThereIsNoImageToPrint);
    if (!channel)
        return;
    auto* dialog = Named<QPrintDialog>("PrintDialog1", &window_);
    Ask(dialog,
        [this, dialog, channel] { Report(PrintPicture(MaskedPicture(*channel), *dialog->printer())); });
}

void PictureExport::Report(const Status& status) {
    if (!status)
        PostMessage(&window_, Text::Error, status.Message());
}

}  // namespace kelvo
