#pragma once

#include "core/foundation/MapFileNames.h"
#include "core/platform/Status.h"
#include "core/protocol/Packet.h"

namespace kelvo::VORN_NET {

// The map tree or a map picture, as a file packet carries it in either direction.
struct MapFile {
    QString name;  // as the peer sent it: not safe as a path
    QByteArray content;
};

// Nothing when the packet's sizes do not fit.
std::optional<MapFile> ReadMapFile(const SPacket& packet);

// A name that contains ".xml" or ".XML" is stored as the received tree, any other as a picture under
// the last component of the name. After a failure the old file is still there.
Status StoreMapFile(const QString& mapFolder, const MapFile& file);

}  // namespace kelvo::VORN_NET
