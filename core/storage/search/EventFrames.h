#pragma once

#include "core/storage/search/SearchResult.h"

namespace kelvo {
namespace VornStorage {

// What a decoder needs to show the picture of an event.
struct EventFrames {
    FramePtr systemFrame;
    VornGOP frames;  // from a key frame to that picture
};

// How far from its time the picture of an event may be.
constexpr auto kEventTolerance = 1s;

std::optional<EventFrames> ReadEventFrames(SearchResult& search, FileTime time);

}  // namespace VornStorage

using VornStorage::EventFrames;

}  // namespace kelvo
