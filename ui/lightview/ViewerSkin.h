#pragma once

#include <QWidget>

#include "ui/skin/SkinSource.h"
#include "ui/viewer/ViewerOptions.h"

namespace kelvo {

// A light viewer's skin: the one compiled in, overridden key by key by a skin file of the program's
// folder or beside the program. Such a file counts only when it places the Connect button: the
// recorder's skin, found beside an exported viewer, does not, and its pictures would not fit.
SkinSource LoadViewerSkinSource(const QString& programFolder);

// The sixteen channel-status pictures: two equal sets of eight, each picture one mix of the lamps in
// the order of kStatusMixes. A pane shows one of the second set.
using ChannelStatusImages = std::array<QImage, 16>;
constexpr Lamps kStatusMixes[] = {
    {false, true, true}, {true, true, true},  {false, false, true},  {false, true, false},
    {true, false, true}, {true, true, false}, {false, false, false}, {true, false, false},
};
// The picture of the second set that a pane with these lamps shows.
size_t StatusImageIndex(const Lamps& lamps);
// The pictures that a pane takes, by Lamps::Index.
StatusPictures PaneStatusPictures(const ChannelStatusImages& images);

// Writes the built-in skin file into the program's folder, unless one is there.
Status WriteDefaultViewerSkin(const QString& programFolder);

// Places the controls of a live window by their objectName, gives the buttons their faces, the clock
// its fonts, and returns the pictures of the channel lamps. A button without a place is hidden. A
// TFlatBitBtn takes four faces and keeps its caption; a TBitBtn takes one picture in place of it.
ChannelStatusImages LoadViewerSkin(QWidget& form, const SkinSource& skin);

}  // namespace kelvo
