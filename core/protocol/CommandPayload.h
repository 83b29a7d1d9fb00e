#pragma once

// The payload of a command packet: a kind letter, a name, and values without tags or separators.
//
// A block of values is described once, for reading and writing alike, by a function `Fields` in this
// namespace or in the block's own:
//
//     void Fields(auto& io, MaybeConst<Preset> auto& preset) {
//         io(preset.number, preset.label, As<int32_t>(preset.enabled), Counted(preset.stops));
//         io.Require(preset.number >= 0);
//     }
//
//   bool                        1 byte
//   other numbers               their own width; use the fixed-width types
//   enums                       4 bytes
//   FileTime, SystemTime        8 and 16 bytes
//   QString, QByteArray         u32 size and the bytes, texts in UTF-8
//   arrays and other ranges     the elements, without a count: a reader fills as many as it is given
//   std::optional               the value or nothing; only at the end of a payload
//
// A list whose count or elements travel in another form than Counted gives them:
//
//     uint32_t count = folder.channels.size();
//     io(Tagged(count));
//     io.Repeat(count, folder.channels, [&](auto& channel) { io(Tagged(channel)); });

#include <QString>
#include <optional>
#include <ranges>
#include <string_view>
#include <tuple>

#include "core/foundation/Bytes.h"
#include "core/platform/Time.h"

namespace kelvo::VORN_NET {

enum class CommandKind : char { Get = 'g', Set = 's', Answer = 'a' };

template <class T, class Block>
concept MaybeConst = std::same_as<std::remove_const_t<T>, Block>;

// A field that travels as another type than the record gives it.
template <class Wire, class T>
struct ConvertedField {
    T& value;
};
template <class Wire, class T>
ConvertedField<Wire, T> As(T& value) {
    return {value};
}

// A list behind its number of elements, an int32_t.
template <class List>
struct Counted {
    explicit Counted(List& list) : list(list) {}
    List& list;
};
template <class List>
Counted(List&) -> Counted<List>;

// A value behind the letter of its type: 'b' one byte, 'u' uint32_t, 'i' int64_t, 's' text.
template <class T>
struct Tagged {
    static constexpr char Letter() {
        if constexpr (MaybeConst<T, bool> || MaybeConst<T, uint8_t>)
            return 'b';
        else if constexpr (MaybeConst<T, uint32_t>)
            return 'u';
        else if constexpr (MaybeConst<T, int64_t>)
            return 'i';
        else {
            static_assert(MaybeConst<T, QString>, "No tag stands for this type.");
            return 's';
        }
    }

    explicit Tagged(T& value) : value(value) {}
    T& value;
};
template <class T>
Tagged(T&) -> Tagged<T>;

template <class T>
concept RawValue = std::is_arithmetic_v<T> || std::same_as<T, FileTime> || std::same_as<T, SystemTime>;

class PayloadWriter {
public:
    PayloadWriter(CommandKind kind, std::string_view name);

    void operator()(const auto&... values) { (AppendValue(values), ...); }
    void Require(bool) {}  // only a reader checks
    void Repeat(int64_t, const auto& list, auto fields) { std::ranges::for_each(list, fields); }

    const QByteArray& Data() const { return writer_.Data(); }

private:
    void AppendValue(bool value) { writer_.Write<uint8_t>(value); }
    void AppendValue(const QString& text) { AppendValue(text.toUtf8()); }
    void AppendValue(const QByteArray& bytes) {
        writer_.Write<uint32_t>(bytes.size()).WriteBytes(AsBytes(bytes));
    }
    template <size_t Size>
    void AppendValue(const char (&)[Size]) = delete;  // would lack its size: pass a QString

    template <class Wire, class T>
    void AppendValue(const ConvertedField<Wire, T>& field) {
        AppendValue(static_cast<Wire>(field.value));
    }

    template <class List>
    void AppendValue(const Counted<List>& counted) {
        (*this)(int32_t(counted.list.size()), counted.list);
    }

    template <class T>
    void AppendValue(const Tagged<T>& tagged) {
        (*this)(tagged.Letter(), tagged.value);
    }

    template <class T>
    void AppendValue(const std::optional<T>& value) {
        if (value)
            AppendValue(*value);
    }

    template <class T>
    void AppendValue(const T& value) {
        if constexpr (std::is_enum_v<T>)
            writer_.Write<int32_t>(int32_t(value));
        else if constexpr (RawValue<T>)
            writer_.Write<T>(value);
        else if constexpr (std::ranges::range<T>)
            std::ranges::for_each(value, std::ref(*this));
        else
            Fields(*this, value);
    }

    ByteWriter writer_;
};

// Never reads beyond the payload. The first value that is missing or refused fails the reader for
// good, so a caller reads everything and asks Ok() once. Bytes behind the last value are allowed.
class PayloadReader {
public:
    // Starts behind the name.
    explicit PayloadReader(Bytes payload);

    void operator()(auto&&... values) { (ReadValue(values), ...); }
    void Require(bool holds) {
        if (!holds)
            reader_.Fail();
    }
    // Grows the list element by element, so that a false count allocates nothing.
    void Repeat(int64_t count, auto& list, auto fields) {
        Require(count >= 0 && count <= kMaxListSize);
        list.clear();
        for (int64_t i = 0; i < count && Ok(); ++i)
            fields(list.emplace_back());
    }

    bool Ok() const { return reader_.Ok(); }
    bool AtEnd() const { return reader_.Rest().empty(); }

private:
    void ReadValue(bool& value) { value = reader_.Read<uint8_t>() != 0; }
    void ReadValue(QString& text) { text = QString::fromUtf8(QByteArrayView(ReadSized())); }
    void ReadValue(QByteArray& bytes) { bytes = ToByteArray(ReadSized()); }

    template <class Wire, class T>
    void ReadValue(ConvertedField<Wire, T>& field) {
        Wire wire{};
        ReadValue(wire);
        field.value = static_cast<T>(wire);
    }

    template <class List>
    void ReadValue(Counted<List>& counted) {
        Repeat(reader_.Read<int32_t>(), counted.list, std::ref(*this));
    }

    template <class T>
    void ReadValue(Tagged<T>& tagged) {
        Require(ReadTag() == tagged.Letter());
        ReadValue(tagged.value);
    }

    template <class T>
    void ReadValue(std::optional<T>& value) {
        value.reset();
        if (!AtEnd())
            ReadValue(value.emplace());
    }

    template <class T>
    void ReadValue(T& value) {
        if constexpr (std::is_enum_v<T>)
            value = T(reader_.Read<int32_t>());
        else if constexpr (RawValue<T>)
            value = reader_.Read<T>();
        else if constexpr (std::ranges::range<T>)
            std::ranges::for_each(value, std::ref(*this));
        else
            Fields(*this, value);
    }

    Bytes ReadSized() { return reader_.ReadBytes(reader_.Read<uint32_t>()); }
    // Skips bytes that are no tag.
    char ReadTag();

    static constexpr int32_t kMaxListSize = 1 << 20;
    ByteReader reader_;
};

// Points into the payload. Empty when the payload is too short for its name.
std::string_view ReadCommandName(Bytes payload);
// A client acts on nothing else.
bool IsAnswer(Bytes payload);

QByteArray EncodeCommand(CommandKind kind, std::string_view name, const auto&... values) {
    PayloadWriter writer(kind, name);
    writer(values...);
    return writer.Data();
}

// Changes all of `values` or, returning false, none.
template <class... Values>
[[nodiscard]] bool DecodeCommand(Bytes payload, Values&... values) {
    std::tuple<Values...> decoded(values...);
    PayloadReader reader(payload);
    std::apply(reader, decoded);
    if (reader.Ok())
        std::tie(values...) = std::move(decoded);
    return reader.Ok();
}

}  // namespace kelvo::VORN_NET
