#include "core/foundation/Product.h"

namespace kelvo {

int EditionChannels() {
    return KELVO_CHANNELS;
}

QString ProductVersion() {
    return QString("%1.%2").arg(KELVO_VERSION).arg(KELVO_CHANNELS);
}

}  // namespace kelvo
