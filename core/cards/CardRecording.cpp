#include "core/cards/CardRecording.h"

#include <QDir>
#include <QMap>
#include <QRegularExpression>

namespace kelvo {
namespace {

constexpr auto kAnyCase = QRegularExpression::CaseInsensitiveOption;

std::optional<CardRecording> ReadEntry(uint32_t date, const QFileInfo& file) {
    static const QRegularExpression pattern(R"(^(\d{6})(.)(?:\.(avi|jpg))?$)", kAnyCase);
    const QRegularExpressionMatch name = pattern.match(file.fileName());
    const QString extension = name.captured(3).toLower();
    if (!name.hasMatch() || extension.isEmpty() != file.isDir())
        return std::nullopt;

    const uint32_t time = name.captured(1).toUInt();
    const char event = name.captured(2).at(0).toLower().toLatin1();
    if (file.isDir())
        return {{{date, time, event, CardFileKind::PictureSequence, ListSequence(file.filePath())},
                 file.filePath()}};
    const CardFileKind kind = extension == "avi" ? CardFileKind::Avi : CardFileKind::Picture;
    return {{{date, time, event, kind, {file.fileName()}}, file.path()}};
}

}  // namespace

QString CardRecording::TimeText() const {
    return QString::asprintf("%04u/%02u/%02u %02u:%02u:%02u", entry.date / 10000, entry.date / 100 % 100,
                             entry.date % 100, entry.time / 10000, entry.time / 100 % 100, entry.time % 100);
}

QString CardRecording::EventText() const {
    static const QMap<char, QString> eventNames = {{'m', "MOTION"},   {'a', "ALARM"},
                                                   {'f', "NETWORK"},  {'n', "IP CHECK"},
                                                   {'s', "SCHEDULE"}, {'e', "EMERGENCY REC"}};
    return eventNames.value(entry.event);
}

QString CardRecording::TypeText() const {
    static const QStringList typeNames = {"AVI", "JPEG", "JPEGs"};
    return typeNames.value(int(entry.kind));
}

QStringList ListSequence(const QString& folder) {
    static const QRegularExpression pattern(R"(^(\d{6})_(\d+)\.jpg$)", kAnyCase);
    QMultiMap<std::pair<uint, uint>, QString> pictures;
    for (const QString& file : QDir(folder).entryList(QDir::Files)) {
        if (const QRegularExpressionMatch name = pattern.match(file); name.hasMatch())
            pictures.insert({name.captured(1).toUInt(), name.captured(2).toUInt()}, file);
    }
    return pictures.values();
}

CardRecordings ScanCardDrive(const QString& root) {
    static const QRegularExpression dayPattern(R"(^\d{8})");
    CardRecordings recordings;
    for (const QFileInfo& day : QDir(root).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QRegularExpressionMatch date = dayPattern.match(day.fileName());
        if (!date.hasMatch())
            continue;
        for (const QFileInfo& file :
             QDir(day.filePath()).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
            if (auto recording = ReadEntry(date.captured().toUInt(), file))
                recordings.push_back(std::move(*recording));
        }
    }
    return recordings;
}

void SortRecordings(CardRecordings& recordings) {
    std::ranges::stable_sort(recordings, std::less<>(), &CardRecording::entry);
}

}  // namespace kelvo
