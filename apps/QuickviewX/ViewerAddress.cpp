#include "apps/QuickviewX/ViewerAddress.h"

#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>

#include "core/platform/Files.h"

namespace kelvo::quickviewx {
namespace {

constexpr int kMaxHostLength = 127;
constexpr int kMaxLanguage = 99;
const QString kDesktopFile = "quickviewx.desktop";
const QString kScheme = "x-scheme-handler/quickviewx";
const QString kDefaults = "Default Applications";

QString ApplicationsFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/applications";
}

QString MimeAppsFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/mimeapps.list";
}

// How a desktop entry's Exec line names the program. Openers outside the big desktops take the line's
// first word as it stands, quotes and all, so a path that needs no quotes goes without them.
QString ExecProgram(QString path) {
    if (RunsFromEveryOpener(path))
        return path;
    path.replace('\\', "\\\\").replace('"', "\\\"").replace('`', "\\`").replace('$', "\\$");
    return '"' + path.replace('%', "%%") + '"';
}

// Sets or, without a value, removes our line in the defaults of mimeapps.list, keeping every other line.
Status EditDefaults(const std::optional<QString>& value) {
    const QString path = MimeAppsFile();
    QStringList lines = QString::fromUtf8(ReadFile(path).value_or(QByteArray())).split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    lines.removeIf([](const QString& line) { return line.trimmed().startsWith(kScheme + '='); });
    if (value) {
        const QString head = '[' + kDefaults + ']';
        qsizetype at = lines.indexOf(head);
        if (at < 0) {
            lines << head;
            at = lines.size() - 1;
        }
        lines.insert(at + 1, kScheme + '=' + *value);
    }
    QDir().mkpath(QFileInfo(path).path());
    return WriteFileAtomically(path, (lines.join('\n') + '\n').toUtf8());
}

}  // namespace

bool RunsFromEveryOpener(const QString& program) {
    static const QRegularExpression needsQuotes(R"([\s"'\\<>~|&;$*?#()`%\[\]=])");
    return !program.contains(needsQuotes);
}

std::optional<ViewerAddress> ParseViewerLink(const QString& link) {
    // A name of letters, digits, dots and hyphens, which also admits a dotted address.
    static const QRegularExpression form(
        R"(^quickviewx://([A-Za-z0-9](?:[A-Za-z0-9.-]*[A-Za-z0-9])?):([0-9]{1,5})/?(?:\?lang=([0-9]{1,2}))?$)");
    const QRegularExpressionMatch match = form.match(link);
    if (!match.hasMatch() || match.captured(1).size() > kMaxHostLength)
        return std::nullopt;
    const int port = match.captured(2).toInt();
    const int language = match.captured(3).isEmpty() ? 0 : match.captured(3).toInt();
    if (port < 1 || port > UINT16_MAX || language > kMaxLanguage)
        return std::nullopt;
    return ViewerAddress{match.captured(1), port, language};
}

Status RegisterLinkHandler(const QString& program) {
    if (!QDir().mkpath(ApplicationsFolder()))
        return Status::LastError(ApplicationsFolder());
    const QString entry =
        QStringList{
            "[Desktop Entry]",
            "Type=Application",
            "Name=Quick View X",
            "Comment=Shows a recorder's live video for a link of its web pages",
            "Exec=" + ExecProgram(program) + " %u",
            "MimeType=" + kScheme + ";",
            "NoDisplay=true",
            "Terminal=false",
        }
            .join('\n') +
        '\n';
    if (const Status written = WriteFileAtomically(ApplicationsFolder() + '/' + kDesktopFile, entry.toUtf8());
        !written)
        return written;
    return EditDefaults(kDesktopFile);
}

Status UnregisterLinkHandler() {
    QFile::remove(ApplicationsFolder() + '/' + kDesktopFile);
    return EditDefaults(std::nullopt);
}

}  // namespace kelvo::quickviewx
