#include "tests/support/AviProbe.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <cmath>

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

std::vector<double> SoundAgainstPicture(const QString& path) {
    constexpr double kBright = 100;
    const QString shown = OutputOf(
        "ffmpeg", {"-i", path, "-an", "-vf", "signalstats,metadata=print:key=lavfi.signalstats.YAVG:file=-",
                   "-f", "null", "-"});
    std::vector<double> flashes;
    bool wasBright = false;
    double time = 0;
    for (const QString& line : shown.split('\n')) {
        if (const auto found = QRegularExpression("pts_time:([-0-9.]+)").match(line); found.hasMatch())
            time = found.captured(1).toDouble();
        if (const auto found = QRegularExpression("YAVG=([0-9.]+)").match(line); found.hasMatch()) {
            const bool isBright = found.captured(1).toDouble() > kBright;
            if (isBright && !wasBright)
                flashes.push_back(time);
            wasBright = isBright;
        }
    }

    constexpr int kRate = 8000;
    constexpr int kWindow = kRate / 200;
    constexpr double kLoud = 0.1 * 32768;
    const QByteArray heard = OutputOf(
        "ffmpeg", {"-i", path, "-vn", "-ac", "1", "-ar", QString::number(kRate), "-f", "s16le", "-"});
    const std::span samples(reinterpret_cast<const int16_t*>(heard.data()), size_t(heard.size()) / 2);
    std::vector<double> beeps;
    bool wasLoud = false;
    for (size_t start = 0; start + kWindow <= samples.size(); start += kWindow) {
        double power = 0;
        for (const int16_t sample : samples.subspan(start, kWindow))
            power += double(sample) * sample;
        const bool isLoud = std::sqrt(power / kWindow) > kLoud;
        if (isLoud && !wasLoud && start > 0)
            beeps.push_back(double(start) / kRate);
        wasLoud = isLoud;
    }

    std::vector<double> offsets;
    for (const double flash : flashes) {
        const auto nearest =
            std::ranges::min_element(beeps, {}, [&](double beep) { return std::abs(beep - flash); });
        if (nearest != beeps.end() && std::abs(*nearest - flash) < 0.5)
            offsets.push_back(*nearest - flash);
    }
    return offsets;
}

}  // namespace kelvo::test
