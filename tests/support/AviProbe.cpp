#include "tests/support/AviProbe.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

namespace kelvo::test {
namespace {

QByteArray OutputOf(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, QStringList{"-v", "error"} + arguments);
    process.waitForFinished(-1);
    return process.readAllStandardOutput();
}

}  // namespace

QList<QJsonObject> ProbeStreams(const QString& path) {
    const auto report =
        QJsonDocument::fromJson(OutputOf("ffprobe", {"-show_streams", "-count_frames", "-of", "json", path}));
    QList<QJsonObject> streams;
    for (const QJsonValue stream : report["streams"].toArray())
        streams << stream.toObject();
    return streams;
}

QImage FirstPicture(const QString& path) {
    return QImage::fromData(
        OutputOf("ffmpeg", {"-i", path, "-frames:v", "1", "-c:v", "bmp", "-f", "image2pipe", "-"}));
}

}  // namespace kelvo::test
