#pragma once

#include <QByteArray>
#include <array>
#include <cstdint>
#include <optional>

namespace kelvo {
namespace vorn_4_blowfish {

// Blowfish, block by block with zero padding. The halves of a block are little-endian, unlike in the
// published test vectors; every stored value depends on that. Threads may share one.
class CBlowFish {
public:
    // `key` has at least one byte.
    explicit CBlowFish(const QByteArray& key) { SetKey(key); }

    void SetKey(const QByteArray& key);
    void EncipherBlock(uint32_t& left, uint32_t& right) const;
    void DecipherBlock(uint32_t& left, uint32_t& right) const;

    static constexpr qsizetype PaddedLength(qsizetype length) { return (length + 7) / 8 * 8; }
    // Gives PaddedLength(plain.size()) bytes.
    QByteArray Encode(const QByteArray& plain) const;
    // Gives as many bytes as it gets.
    QByteArray Decode(const QByteArray& enciphered) const;

private:
    static constexpr int kRounds = 16;

    using BlockStep = void (CBlowFish::*)(uint32_t&, uint32_t&) const;
    QByteArray ForEachBlock(QByteArray data, BlockStep step) const;
    uint32_t Mix(uint32_t half) const;

    std::array<uint32_t, kRounds + 2> p_;
    std::array<uint32_t, 4 * 256> s_;
};

// The form that settings files hold: each enciphered byte as three decimal digits.
class Vorn4blowfish : public CBlowFish {
public:
    // With the installation's key: $KELVO_CIPHER_KEY, or the default that all programs share.
    Vorn4blowfish();
    using CBlowFish::CBlowFish;

    QByteArray EncryptToDigits(const QByteArray& plain) const;
    // With the zeros of the padding. Nothing when a character is no digit.
    std::optional<QByteArray> DecryptFromDigits(const QByteArray& digits) const;
    // Up to the first zero byte.
    std::optional<QByteArray> DecryptText(const QByteArray& digits) const;
};

}  // namespace vorn_4_blowfish

using vorn_4_blowfish::Vorn4blowfish;

}  // namespace kelvo
