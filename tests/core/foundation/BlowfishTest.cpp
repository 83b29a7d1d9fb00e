#include "core/foundation/Blowfish.h"

#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/blowfish.h>

namespace kelvo::test {
namespace {

QByteArray ReverseEachHalf(QByteArray blocks) {
    for (char* half = blocks.begin(); half != blocks.end(); half += 4)
        std::reverse(half, half + 4);
    return blocks;
}

QByteArray OpenSslDigits(const QByteArray& key, const QByteArray& plain) {
    BF_KEY schedule;
    BF_set_key(&schedule, key.size(), reinterpret_cast<const uint8_t*>(key.data()));
    QByteArray blocks = ReverseEachHalf(plain.leftJustified((plain.size() + 7) / 8 * 8, '\0'));
    for (qsizetype at = 0; at < blocks.size(); at += 8) {
        auto* block = reinterpret_cast<uint8_t*>(blocks.data() + at);
        BF_ecb_encrypt(block, block, &schedule, BF_ENCRYPT);
    }
    QByteArray digits;
    for (const uint8_t byte : ReverseEachHalf(blocks))
        digits += QString::asprintf("%03d", byte).toLatin1();
    return digits;
}

TEST(Blowfish, MatchesOpenSslWithLittleEndianHalves) {
    const std::pair<QByteArray, int> cases[] = {
        {"", 0}, {"8 bytes!", 24}, {"nine byte", 48}, {QByteArray(9000, 'x'), 27000}};
    for (const auto& [plain, digitCount] : cases) {
        const QByteArray digits = Vorn4blowfish().EncryptToDigits(plain);
        EXPECT_EQ(digits.size(), digitCount);
        EXPECT_EQ(digits, OpenSslDigits("Qobzirma", plain));
        EXPECT_EQ(Vorn4blowfish().DecryptText(digits), plain);
    }
    qputenv("KELVO_CIPHER_KEY", "\xC3\xA4 key");
    EXPECT_EQ(Vorn4blowfish().EncryptToDigits("secret"), OpenSslDigits("\xC3\xA4 key", "secret"));
}

TEST(Blowfish, ReadsRaggedDigitsAndRefusesOtherCharacters) {
    const Vorn4blowfish cipher;
    const QByteArray digits = cipher.EncryptToDigits("abc");
    EXPECT_EQ(cipher.DecryptText(digits + "\r\n"), "abc");
    EXPECT_EQ(cipher.DecryptFromDigits(digits + "001999")->size(), 10);
    EXPECT_FALSE(cipher.DecryptFromDigits("00a"));
    EXPECT_FALSE(cipher.DecryptFromDigits("-01"));
}

}  // namespace
}  // namespace kelvo::test
