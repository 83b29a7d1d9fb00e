#pragma once

#include "core/playback/SpanReader.h"
#include "core/video/filter/VornFilterObj.h"

namespace kelvo {

// Hands a span's video to a filter object as fast as that takes it. Returns when the last picture has
// been dealt with, or at a stop request. `onProgress` comes often meanwhile, on the calling thread.
void FeedFilter(SpanReader& reader, VornFilterObj& filter, const std::stop_token& stop,
                const std::function<void()>& onProgress);

}  // namespace kelvo
