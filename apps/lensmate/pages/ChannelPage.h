#pragma once

#include <QTreeView>

#include "apps/lensmate/logic/FoundCameras.h"
#include "apps/lensmate/pages/ChannelGrid.h"
#include "core/config/files/CameraFile.h"

namespace kelvo::lensmate {

// The recorder's channels above the cameras that were found on the network.
class ChannelPage : public QWidget {
    Q_OBJECT

public:
    ChannelPage(const QString& folder, const Captions& captions, Discovery& discovery);

    // Creates the camera file when it is missing.
    Status Reload();
    void SetDefaults();
    Status Save();

private:
    QWidget* BuildFoundList();
    QWidget* BuildFunctions(const Captions& captions, Discovery& discovery);

    CLogFileManager logs_;
    SettingsFolder folder_;
    CameraFile file_{folder_};
    ChannelTable table_;
    FoundCameras found_;
    ChannelGrid* const grid_ = new ChannelGrid(table_);
    QTreeView* const list_ = new QTreeView;
};

}  // namespace kelvo::lensmate
