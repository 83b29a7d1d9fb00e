#include "apps/lensmate/logic/Captions.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include "core/platform/Files.h"
#include "core/platform/Folders.h"

namespace kelvo::lensmate {
namespace {

constexpr char kEnglish[] =
    "YES|NO|Normal|Attached|Lens Mate|Channel|"
    "Ch|Enable|Type|Tag|IP Address|Port|Video|ID|Password|I Only|Show Tag|Show Time|Show Date|Audio|"
    "Name|Support|Nonsupport|Function|Test|Scan|"
    "System|Application|Show LogList|Display Original Ratio of Image|Auto Run On Windows Startup|"
    "IPCamera|Use PC Time|Enable Ping|Timeout|Get Timeout|Set Timeout|Sec|Display|Use Overlay|Window Control|"
    "Backup|Backup|New Folder|Import|Export|New Folder|New Folder Name|Create|Cancel|"
    "Default|Reload|Save|Exit|Please close the main program first!!|Warning";

QStringList ReadLines(const QString& path) {
    const QByteArray bytes = ReadFile(path).value_or(QByteArray());
    QStringDecoder decode(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf8);
    QStringList lines = QString(decode(bytes)).section(QChar(0), 0, 0).split(QRegularExpression("\r\n?|\n"));
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

}  // namespace

Captions::Captions(const QString& folder) : lines_(QString(kEnglish).split('|')) {
    const QStringList files = FindResources(folder, kFileName);
    const QStringList own = files.isEmpty() ? QStringList() : ReadLines(files.first());
    std::copy_n(own.begin(), std::min(own.size(), lines_.size()), lines_.begin());
}

}  // namespace kelvo::lensmate
