#pragma once

#include <QStringList>

namespace kelvo {

// Where `program` keeps its settings and logs: $KELVO_HOME, else $XDG_DATA_HOME/kelvo/<program>.
// The folder is created when missing.
QString ProgramFolder(const QString& program);

// The existing files called `name`, strongest first: the one in `folder`, the one beside the
// running program, the one compiled in.
QStringList FindResources(const QString& folder, const QString& name);

}  // namespace kelvo
