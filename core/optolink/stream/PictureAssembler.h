#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/foundation/Bytes.h"

namespace kelvo::optolink {

// Gathers H.264 as an RTSP connection hands it out unparsed, one unit or piece of a unit at a time,
// into whole pictures. A picture ends where the next one begins, by the same rules as FFmpeg's
// parser, so like the parser it hands a picture out when the first piece of the next one arrives. A
// picture is a key frame when its first slice is an IDR slice or a recovery point came before it.
// Not thread-safe: the reader's thread owns it.
class PictureAssembler {
public:
    static constexpr size_t kLargestPicture = 32 << 20;

    struct Piece {
        Bytes data;  // starts with a start code, or continues the unit before it
        int64_t pts = 0;
        std::optional<int64_t> cameraClock;  // microseconds
    };
    struct Picture {
        Bytes data;  // valid until the next call
        bool isKey = false;
        int64_t pts = 0;                     // those of its first piece
        std::optional<int64_t> cameraClock;  // microseconds
    };

    // The picture that `piece` closes, if any. What never ends within kLargestPicture is dropped.
    std::optional<Picture> Push(const Piece& piece);
    // The picture gathered so far, for the end of the stream.
    std::optional<Picture> Flush();

private:
    struct Gathering {
        std::vector<uint8_t> data;
        std::vector<size_t> seiStarts;  // of the units before the first slice
        bool hasSlice = false;
        bool firstSliceIsIdr = false;
        int64_t pts = 0;
        std::optional<int64_t> cameraClock;  // microseconds
    };

    // Whether `unit`, from its header on, begins a new picture.
    bool StartsPicture(Bytes unit);
    void Take(Bytes unit);
    std::optional<Picture> Close();
    static void Clear(Gathering& picture);

    Gathering current_;
    Gathering closed_;
    unsigned lastFirstBlock_ = 0;
    bool dropping_ = false;  // the rest of a unit that grew too large
};

}  // namespace kelvo::optolink
