#include "tests/support/Paths.h"

namespace kelvo::test {

QString SourcePath(const QString& relative) {
    return KELVO_SOURCE_DIR "/" + relative;
}

QString ProgramPath(const QString& name) {
    return KELVO_BUILD_DIR "/bin/" + name;
}

}  // namespace kelvo::test
