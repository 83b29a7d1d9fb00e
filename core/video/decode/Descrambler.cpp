#include "core/video/decode/Descrambler.h"

#include <algorithm>
#include <array>

namespace kelvo {
namespace {

constexpr size_t kMinKeyLength = 8;
constexpr size_t kMaxKeyLength = 18;

// Scrambling cameras hold the same mask; only its first kMaxKeyLength characters take part.
constexpr std::string_view kMask = "Kv7{w}~oZ_m?y;u=sN3g";

constexpr size_t kShortLag = 3;
constexpr size_t kXorBegin = 30;
constexpr size_t kXorEnd = 90;
constexpr size_t kSwapPitch = 100;
constexpr size_t kSwapLength = 50;
constexpr size_t kSwapReserve = 200;

using KeyStream = std::array<uint8_t, 512>;

KeyStream BuildDescrambleKeyStream(std::string_view key) {
    KeyStream stream{};
    std::ranges::copy(key, stream.begin());
    for (size_t i = key.size(); i < stream.size(); ++i)
        stream[i] = static_cast<uint8_t>(stream[i - key.size()] + stream[i - kShortLag]);
    for (size_t i = 0; i < stream.size(); ++i)
        stream[i] &= static_cast<uint8_t>(kMask[i % kMaxKeyLength]);
    return stream;
}

}  // namespace

bool DescrambleFrame(std::string_view key, std::span<uint8_t> data) {
    if (key.size() < kMinKeyLength || key.size() > kMaxKeyLength)
        return false;
    const KeyStream stream = BuildDescrambleKeyStream(key);
    size_t position = kMaxKeyLength;
    const auto nextKeyByte = [&] { return stream[position++ % stream.size()]; };

    for (size_t i = kXorBegin; i < std::min(kXorEnd, data.size()); ++i)
        data[i] ^= nextKeyByte();

    const size_t half = data.size() > kSwapReserve ? (data.size() - kSwapReserve) / 2 : 0;
    for (size_t block = kSwapPitch; block < half; block += kSwapPitch) {
        for (size_t i = block; i < block + kSwapLength; ++i) {
            const uint8_t keyByte = nextKeyByte();
            std::swap(data[i], data[half + i]);
            data[i] ^= keyByte;
            data[half + i] ^= keyByte;
        }
    }
    return true;
}

}  // namespace kelvo
