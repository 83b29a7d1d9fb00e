#pragma once

#include <QByteArray>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>

namespace kelvo {

static_assert(std::endian::native == std::endian::little, "Files and packets are little-endian.");

using Bytes = std::span<const uint8_t>;

inline Bytes AsBytes(const QByteArray& array) {
    return {reinterpret_cast<const uint8_t*>(array.constData()), size_t(array.size())};
}

inline QByteArray ToByteArray(Bytes bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())};
}

// A number, an enum, or a struct of integers without padding, such as FileTime and SystemTime.
template <class T>
concept BinaryField = !std::is_same_v<T, bool> && !std::is_pointer_v<T> &&
                      (std::is_floating_point_v<T> || std::has_unique_object_representations_v<T>);

// Reads fields one after the other. A read past the end gives zero or nothing and fails the reader
// for good, so a caller reads a whole record and asks Ok() once.
class ByteReader {
public:
    explicit ByteReader(Bytes bytes) : rest_(bytes) {}

    template <BinaryField T>
    T Read() {
        T value{};
        if (const Bytes bytes = ReadBytes(sizeof(T)); !bytes.empty())
            std::memcpy(static_cast<void*>(&value), bytes.data(), sizeof(T));
        return value;
    }

    Bytes ReadBytes(size_t count) {
        if (count > rest_.size()) {
            Fail();
            return {};
        }
        const Bytes bytes = rest_.first(count);
        rest_ = rest_.subspan(count);
        return bytes;
    }

    void Skip(size_t count) { ReadBytes(count); }
    // For a value that is present but makes no sense.
    void Fail() {
        ok_ = false;
        rest_ = {};
    }

    bool Ok() const { return ok_; }
    Bytes Rest() const { return rest_; }

private:
    Bytes rest_;
    bool ok_ = true;
};

// Appends fields. Name the width at the call: writer.Write<uint32_t>(count).
class ByteWriter {
public:
    template <BinaryField T>
    ByteWriter& Write(std::type_identity_t<T> value) {
        return WriteBytes({reinterpret_cast<const uint8_t*>(&value), sizeof(T)});
    }

    ByteWriter& WriteBytes(Bytes bytes) {
        data_.append(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
        return *this;
    }

    ByteWriter& WriteZeros(size_t count) {
        data_.append(qsizetype(count), '\0');
        return *this;
    }

    const QByteArray& Data() const { return data_; }

private:
    QByteArray data_;
};

}  // namespace kelvo
