#pragma once

#include <QStringList>

namespace kelvo {

// Where `program` keeps its settings and logs: $KELVO_HOME, else $XDG_DATA_HOME/kelvo/<program>.
// The folder is created when missing.
QString ProgramFolder(const QString& program);

// The file at `path`, whose folder and file names may differ from those on disk in letter case alone,
// as they do in files made where case does not count. A name that matches exactly comes first, else
// the first in name order that matches regardless of case. Empty when there is no such file.
QString FindFileIgnoringCase(const QString& path);

// The existing files called `name`, strongest first: the one in `folder`, the one beside the
// running program, the one compiled in. Names are found regardless of case.
QStringList FindResources(const QString& folder, const QString& name);

}  // namespace kelvo
