#pragma once

#include <QString>

namespace kelvo::test {

// A file of the source tree: SourcePath("tools/rtsp-cameras").
QString SourcePath(const QString& relative);
// A program of the suite: ProgramPath("recorder").
QString ProgramPath(const QString& name);

}  // namespace kelvo::test
