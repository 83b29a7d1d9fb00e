#include "core/video/decode/Descrambler.h"

#include <QCryptographicHash>
#include <numeric>

#include "core/foundation/Bytes.h"

namespace kelvo::test {
namespace {

std::vector<uint8_t> Counting(size_t length) {
    std::vector<uint8_t> data(length);
    std::iota(data.begin(), data.end(), 0);
    return data;
}

TEST(DescramblerTest, MatchesTheCamerasScramblingOfALongFrame) {
    auto data = Counting(5000);
    ASSERT_TRUE(DescrambleFrame("secret-key", data));
    EXPECT_EQ(QCryptographicHash::hash(ToByteArray(data), QCryptographicHash::Md5).toHex(),
              "d208851c75257e7c16ea623306b24989");
}

TEST(DescramblerTest, IsItsOwnInverseAndStaysInsideShortFrames) {
    for (const size_t length : {0, 31, 89, 401, 402, 3001}) {
        const auto plain = Counting(length + 100);
        auto buffer = plain;
        const auto frame = std::span(buffer).first(length);
        ASSERT_TRUE(DescrambleFrame("eighteen-bytes-key", frame));
        const size_t untouchedFrom = length <= 401 ? std::min<size_t>(length, 90) : length;
        EXPECT_TRUE(std::equal(buffer.begin() + untouchedFrom, buffer.end(), plain.begin() + untouchedFrom))
            << length;
        EXPECT_EQ(buffer == plain, length == 0) << length;
        DescrambleFrame("eighteen-bytes-key", frame);
        EXPECT_EQ(buffer, plain) << length;
    }
}

TEST(DescramblerTest, RefusesKeysOfTheWrongLength) {
    auto data = Counting(500);
    EXPECT_FALSE(DescrambleFrame("7 bytes", data));
    EXPECT_FALSE(DescrambleFrame("nineteen-bytes--key", data));
    EXPECT_EQ(data, Counting(500));
}

}  // namespace
}  // namespace kelvo::test
