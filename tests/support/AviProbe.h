#pragma once

#include <QImage>
#include <QJsonObject>

namespace kelvo::test {

// What ffprobe says of each stream of a file, "nb_read_frames" included.
QList<QJsonObject> ProbeStreams(const QString& path);
// The first picture, as ffmpeg decodes it.
QImage FirstPicture(const QString& path);
// For a file whose picture flashes white and whose sound beeps at the same instants, at most once a second:
// for each flash, the time of the nearest beep minus that of the flash, in seconds, as ffmpeg plays it.
std::vector<double> SoundAgainstPicture(const QString& path);

}  // namespace kelvo::test
