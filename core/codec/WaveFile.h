#pragma once

#include <QString>

#include "core/codec/Pcm.h"

namespace kelvo {

// The sound of a WAV file, compressed or not, up to a few minutes of it. No samples come out of a
// file that is missing or is something else.
Pcm ReadWaveFile(const QString& path);

}  // namespace kelvo
