#include "core/foundation/Blowfish.h"

#include <QtEndian>
#include <algorithm>
#include <span>

namespace kelvo::vorn_4_blowfish {
namespace {

constexpr uint32_t kPiWords[] = {
#include "PiWords.inc"
};

constexpr int kDigitsPerByte = 3;

QByteArray InstallationKey() {
    const QByteArray key = qgetenv("KELVO_CIPHER_KEY");
    return key.isEmpty() ? "Qobzirma" : key;
}

}  // namespace

void CBlowFish::SetKey(const QByteArray& key) {
    std::copy_n(kPiWords, p_.size(), p_.begin());
    std::copy_n(kPiWords + p_.size(), s_.size(), s_.begin());

    qsizetype next = 0;
    for (uint32_t& entry : p_) {
        for (int shift = 24; shift >= 0; shift -= 8)
            entry ^= uint32_t(uint8_t(key[next++ % key.size()])) << shift;
    }

    uint32_t left = 0, right = 0;
    for (const std::span<uint32_t> table : {std::span<uint32_t>(p_), std::span<uint32_t>(s_)}) {
        for (size_t i = 0; i < table.size(); i += 2) {
            EncipherBlock(left, right);
            table[i] = left;
            table[i + 1] = right;
        }
    }
}

uint32_t CBlowFish::Mix(uint32_t half) const {
    const auto box = [&](int number) { return s_[number * 256 + uint8_t(half >> (24 - 8 * number))]; };
    return ((box(0) + box(1)) ^ box(2)) + box(3);
}

void CBlowFish::EncipherBlock(uint32_t& left, uint32_t& right) const {
    for (int round = 0; round < kRounds; ++round) {
        left ^= p_[round];
        right ^= Mix(left);
        std::swap(left, right);
    }
    std::swap(left, right);
    right ^= p_[kRounds];
    left ^= p_[kRounds + 1];
}

void CBlowFish::DecipherBlock(uint32_t& left, uint32_t& right) const {
    for (int round = kRounds + 1; round > 1; --round) {
        left ^= p_[round];
        right ^= Mix(left);
        std::swap(left, right);
    }
    std::swap(left, right);
    right ^= p_[1];
    left ^= p_[0];
}

QByteArray CBlowFish::ForEachBlock(QByteArray data, BlockStep step) const {
    data.append(PaddedLength(data.size()) - data.size(), '\0');
    for (char* block = data.begin(); block != data.end(); block += 8) {
        auto left = qFromLittleEndian<uint32_t>(block);
        auto right = qFromLittleEndian<uint32_t>(block + 4);
        (this->*step)(left, right);
        qToLittleEndian(left, block);
        qToLittleEndian(right, block + 4);
    }
    return data;
}

QByteArray CBlowFish::Encode(const QByteArray& plain) const {
    return ForEachBlock(plain, &CBlowFish::EncipherBlock);
}

QByteArray CBlowFish::Decode(const QByteArray& enciphered) const {
    return ForEachBlock(enciphered, &CBlowFish::DecipherBlock).left(enciphered.size());
}

Vorn4blowfish::Vorn4blowfish() : CBlowFish(InstallationKey()) {}

QByteArray Vorn4blowfish::EncryptToDigits(const QByteArray& plain) const {
    QByteArray digits;
    for (const uint8_t byte : Encode(plain))
        digits += QByteArray::number(byte).rightJustified(kDigitsPerByte, '0');
    return digits;
}

std::optional<QByteArray> Vorn4blowfish::DecryptFromDigits(const QByteArray& digits) const {
    QByteArray enciphered;
    for (qsizetype at = 0; at + kDigitsPerByte <= digits.size(); at += kDigitsPerByte) {
        const QByteArray group = digits.mid(at, kDigitsPerByte);
        if (!std::ranges::all_of(group, [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        enciphered += char(group.toInt());
    }
    return Decode(enciphered);
}

std::optional<QByteArray> Vorn4blowfish::DecryptText(const QByteArray& digits) const {
    std::optional<QByteArray> plain = DecryptFromDigits(digits);
    if (plain)
        plain->truncate(qstrlen(plain->constData()));
    return plain;
}

}  // namespace kelvo::vorn_4_blowfish
