#pragma once

#include <optional>

#include "core/config/map/MapTree.h"

namespace kelvo {

// The MD5Code of each picture, by its file name.
using PictureCodes = std::map<QString, QString>;

// Nothing for a document that is damaged or no map tree. Left out are icons that are incomplete or name
// no channel, input or node that exists, and pictures whose names are not plain file names.
std::optional<MapTree> ParseMapTree(const QByteArray& xml, int channelCount);
// The same for the pictures that the document names.
std::optional<PictureCodes> ParsePictureCodes(const QByteArray& xml);

// A picture that has no code gets a text that equals none.
QByteArray MapTreeToXml(const MapTree& tree, const PictureCodes& codes = {});

// The 64 digits that stand for a file's content; empty when it cannot be read.
QString FileMD5Code(const QString& path);

}  // namespace kelvo
