#include "core/optolink/stream/PictureAssembler.h"

#include <algorithm>
#include <cstring>

namespace kelvo::optolink {
namespace {

constexpr int kSlice = 1, kPartitionA = 2, kIdrSlice = 5, kSei = 6, kSequenceSet = 7, kPictureSet = 8,
              kDelimiter = 9;
constexpr int kRecoveryPoint = 6;

// The length of the start code at the front of `data`, or 0.
size_t StartCodeAt(Bytes data) {
    if (data.size() >= 3 && data[0] == 0 && data[1] == 0 && data[2] == 1)
        return 3;
    if (data.size() >= 4 && data[0] == 0 && data[1] == 0 && data[2] == 0 && data[3] == 1)
        return 4;
    return 0;
}

// Where the next start code after the front of `data` begins, with a zero before it, or the end.
size_t NextStartCode(Bytes data, size_t from) {
    while (from + 3 <= data.size()) {
        const void* one = std::memchr(data.data() + from + 2, 1, data.size() - from - 2);
        if (!one)
            break;
        const size_t at = static_cast<const uint8_t*>(one) - data.data();
        if (data[at - 1] == 0 && data[at - 2] == 0)
            return at >= from + 3 && data[at - 3] == 0 ? at - 3 : at - 2;
        from = at - 1;
    }
    return data.size();
}

// The bits of a unit's payload, with the bytes that keep start codes out of it skipped.
class BitReader {
public:
    explicit BitReader(Bytes payload) : payload_(payload) {}

    bool Ok() const { return ok_; }
    unsigned Bit() {
        if (bit_ == 0 && !NextByte())
            return 0;
        --bit_;
        return (byte_ >> bit_) & 1;
    }
    // Exp-Golomb, as slice headers count.
    unsigned Golomb() {
        int zeros = 0;
        while (ok_ && Bit() == 0 && zeros < 31)
            ++zeros;
        unsigned value = 1;
        for (int i = 0; i < zeros; ++i)
            value = value << 1 | Bit();
        return value - 1;
    }
    // Counted as SEI messages count their type and size.
    unsigned Count() {
        unsigned value = 0;
        for (unsigned byte = 0xFF; ok_ && byte == 0xFF;)
            value += byte = Byte();
        return value;
    }
    void SkipBytes(unsigned count) {
        for (unsigned i = 0; ok_ && i < count; ++i)
            Byte();
    }
    bool MoreMessages() const { return ok_ && at_ < payload_.size() && payload_[at_] != 0x80; }

private:
    unsigned Byte() {
        bit_ = 0;
        return NextByte() ? byte_ : 0;
    }
    bool NextByte() {
        if (at_ >= payload_.size())
            return ok_ = false;
        if (payload_[at_] == 3 && zeros_ >= 2) {
            zeros_ = 0;
            return ++at_, NextByte();
        }
        byte_ = payload_[at_++];
        zeros_ = byte_ == 0 ? zeros_ + 1 : 0;
        bit_ = 8;
        return true;
    }

    Bytes payload_;
    size_t at_ = 0;
    unsigned byte_ = 0;
    int bit_ = 0;
    int zeros_ = 0;
    bool ok_ = true;
};

bool IsSlice(int type) {
    return type == kSlice || type == kPartitionA || type == kIdrSlice;
}

bool HasRecoveryPoint(Bytes payload) {
    for (BitReader reader(payload); reader.MoreMessages();) {
        const unsigned type = reader.Count();
        const unsigned size = reader.Count();
        if (!reader.Ok())
            return false;
        if (type == kRecoveryPoint)
            return true;
        reader.SkipBytes(size);
    }
    return false;
}

}  // namespace

std::optional<PictureAssembler::Picture> PictureAssembler::Push(const Piece& piece) {
    std::optional<Picture> closed;
    const size_t startCode = StartCodeAt(piece.data);
    dropping_ = (dropping_ && startCode == 0) || current_.data.size() + piece.data.size() > kLargestPicture;
    if (dropping_) {
        Clear(current_);
        return closed;
    }
    if (startCode > 0 && StartsPicture(piece.data.subspan(startCode))) {
        closed = Close();
        current_.pts = piece.pts;
        current_.cameraClock = piece.cameraClock;
    }
    if (startCode == 0) {
        current_.data.insert(current_.data.end(), piece.data.begin(), piece.data.end());
        return closed;
    }
    // Several small units can come in one piece.
    for (size_t at = 0; at < piece.data.size();) {
        const size_t next = NextStartCode(piece.data, at + StartCodeAt(piece.data.subspan(at)));
        Take(piece.data.subspan(at, next - at));
        at = next;
    }
    return closed;
}

void PictureAssembler::Clear(Gathering& picture) {
    picture.data.clear();
    picture.seiStarts.clear();
    picture.hasSlice = picture.firstSliceIsIdr = false;
}

std::optional<PictureAssembler::Picture> PictureAssembler::Flush() {
    return Close();
}

bool PictureAssembler::StartsPicture(Bytes unit) {
    if (current_.data.empty())
        return true;
    if (unit.empty() || !current_.hasSlice)
        return false;
    const int type = unit[0] & 0x1F;
    if (type == kSei || type == kSequenceSet || type == kPictureSet || type == kDelimiter)
        return true;
    if (!IsSlice(type))
        return false;
    // A slice that does not go on from the last one starts the next picture.
    BitReader reader(unit.subspan(1));
    const unsigned firstBlock = reader.Golomb();
    return reader.Ok() && firstBlock <= lastFirstBlock_;
}

void PictureAssembler::Take(Bytes unit) {
    const size_t startCode = StartCodeAt(unit);
    const int type = unit.size() > startCode ? unit[startCode] & 0x1F : 0;
    if (IsSlice(type)) {
        BitReader reader(unit.subspan(startCode + 1));
        lastFirstBlock_ = reader.Golomb();
        if (!current_.hasSlice)
            current_.firstSliceIsIdr = type == kIdrSlice;
        current_.hasSlice = true;
    } else if (type == kSei && !current_.hasSlice) {
        current_.seiStarts.push_back(current_.data.size());
    }
    current_.data.insert(current_.data.end(), unit.begin(), unit.end());
}

std::optional<PictureAssembler::Picture> PictureAssembler::Close() {
    if (current_.data.empty())
        return {};
    std::swap(closed_, current_);
    Clear(current_);

    const Bytes data = closed_.data;
    bool isKey = closed_.firstSliceIsIdr;
    for (const size_t start : closed_.seiStarts) {
        const Bytes unit = data.subspan(start);
        const size_t payload = StartCodeAt(unit) + 1;
        isKey = isKey || HasRecoveryPoint(unit.subspan(payload, NextStartCode(unit, payload) - payload));
    }
    return Picture{.data = data, .isKey = isKey, .pts = closed_.pts, .cameraClock = closed_.cameraClock};
}

}  // namespace kelvo::optolink
