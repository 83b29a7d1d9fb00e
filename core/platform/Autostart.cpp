#include "core/platform/Autostart.h"

#include <QDir>
#include <QStandardPaths>

#include "core/platform/Files.h"

namespace kelvo {
namespace {

// A desktop entry escapes twice: once as a quoted argument, once as a value.
QString QuoteArgument(const QString& argument) {
    QString quoted;
    for (const QChar c : argument) {
        if (QStringView(u"\"`$\\").contains(c))
            quoted += '\\';
        quoted += c;
    }
    return '"' + quoted.replace('\\', R"(\\)").replace('\n', R"(\n)").replace('%', "%%") + '"';
}

}  // namespace

Autostart::Autostart(QString title)
    : title_(std::move(title)),
      path_(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/autostart/" +
            title_.toLower().replace(' ', '-') + ".desktop") {}

bool Autostart::IsEnabled() const {
    return QFile::exists(path_);
}

Status Autostart::Enable(const QString& executable) const {
    QString command = QuoteArgument(executable);
    if (const QString home = qEnvironmentVariable("KELVO_HOME"); !home.isEmpty())
        command.prepend("env " + QuoteArgument("KELVO_HOME=" + QDir(home).absolutePath()) + ' ');
    QDir().mkpath(QFileInfo(path_).path());
    const QString entry = "[Desktop Entry]\nType=Application\nName=" + title_ + "\nExec=" + command + '\n';
    return WriteFileAtomically(path_, entry.toUtf8());
}

Status Autostart::Disable() const {
    return !IsEnabled() || QFile::remove(path_) ? Status::Ok() : Status::LastError(path_);
}

}  // namespace kelvo
