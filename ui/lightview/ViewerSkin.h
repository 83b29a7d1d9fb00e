#pragma once

#include <QWidget>

#include "core/foundation/IniFile.h"
#include "ui/viewer/ViewerOptions.h"

namespace kelvo {

// A light viewer's skin: the one compiled in, overridden key by key by a skin file of the program's
// folder or beside the program. Such a file counts only when it places the Connect button: the
// recorder's skin, found beside an exported viewer, does not, and its pictures would not fit.
struct ViewerSkinFiles {
    IniFile file;
    QImage sheet;
    QStringList pictureFolders;  // strongest first, each ending in "/"

    static ViewerSkinFiles Load(const QString& programFolder);
    // A picture of the Resource folders, or a null image.
    QImage Picture(const QString& name) const;
};

// Writes the built-in skin file into the program's folder, unless one is there.
Status WriteDefaultViewerSkin(const QString& programFolder);

// Places the controls of a live window by their objectName, gives the buttons their faces, the clock
// its fonts, and returns the pictures of the channel lamps. A button without a place is hidden.
StatusPictures LoadViewerSkin(QWidget& form, const ViewerSkinFiles& skin);

}  // namespace kelvo
