#pragma once

#include <QPointer>
#include <QWidget>

#include "core/foundation/BackgroundWork.h"
#include "core/playback/engine/PlaySession.h"
#include "core/site/Site.h"

class QPrinter;

namespace kelvo {

// "C05_20090113_151000.jpg"
QString JpegName(int channel, FileTime time);
// Stretched over one page in landscape.
Status PrintPicture(const QImage& picture, QPrinter& printer);

// Saves or prints the selected channel's picture. Play is held while the dialog is open.
class PictureExport : public QObject {
public:
    PictureExport(Site& site, PlayManager& manager, PlaySession& session, QWidget& window)
        : site_(site), manager_(manager), session_(session), window_(window) {}

    void SaveJpeg();
    void Print();

private:
    // Holds the play and gives the channel; or says why not.
    std::optional<int> Begin(Text noPicture);
    void Ask(QDialog* dialog, std::function<void()> accepted);
    QImage MaskedPicture(int channel) const;
    void SaveSnapshot(int channel, const QString& path);
    void Report(const Status& status);

    Site& site_;
    PlayManager& manager_;
    PlaySession& session_;
    QWidget& window_;
    BackgroundWork disk_;
};

}  // namespace kelvo
