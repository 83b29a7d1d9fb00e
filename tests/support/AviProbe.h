#pragma once

#include <QImage>
#include <QJsonObject>

namespace kelvo::test {

// What ffprobe says of each stream of a file, "nb_read_frames" included.
QList<QJsonObject> ProbeStreams(const QString& path);
// The first picture, as ffmpeg decodes it.
QImage FirstPicture(const QString& path);

}  // namespace kelvo::test
