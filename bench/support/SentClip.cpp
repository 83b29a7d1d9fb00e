#include "bench/support/SentClip.h"

namespace kelvo::bench {
namespace {

// The coded pictures of an H.264 stream, without the headers, which a server may add or leave out.
QByteArrayList Slices(const QByteArray& stream) {
    constexpr int kTypeBits = 0x1F, kLastSliceType = 5;
    const QByteArray startCode("\0\0\1", 3);
    QByteArrayList slices;
    for (qsizetype start = stream.indexOf(startCode), end = 0; start >= 0; start = end) {
        start += startCode.size();
        end = stream.indexOf(startCode, start);
        QByteArray unit = stream.mid(start, end < 0 ? -1 : end - start);
        while (unit.endsWith('\0'))
            unit.chop(1);
        if (!unit.isEmpty() && (unit.front() & kTypeBits) <= kLastSliceType)
            slices.append(unit);
    }
    return slices;
}

}  // namespace

SentClip::SentClip(const QByteArray& h264) {
    for (const QByteArray& slice : Slices(h264)) {
        if (places_.contains(slice))
            qFatal("The clip has a picture twice.");
        places_.insert(slice, int(places_.size()));
    }
}

std::optional<int> SentClip::Find(const tagFrame& frame) const {
    const int place = frame.IsVideo() ? places_.value(Slices(ToByteArray(frame.Data())).join(), -1) : -1;
    return place >= 0 ? std::optional(place) : std::nullopt;
}

int SentClip::Between(int before, int after) const {
    return int((after - before - 1 + places_.size()) % places_.size());
}

}  // namespace kelvo::bench
