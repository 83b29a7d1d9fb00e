#pragma once

#include <QDateTime>
#include <chrono>
#include <compare>
#include <cstdint>

namespace kelvo {

using namespace std::chrono_literals;

// All times in frames, files and packets are local wall-clock times: these types know no time zone.

using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;

struct SystemTime;

// An instant, in units of 100 ns since 1601-01-01. Arithmetic wraps, so a hostile value is harmless.
struct FileTime {
    int64_t ticks = 0;

    static FileTime From(QDate date, QTime time = QTime(0, 0));
    static FileTime From(const QDateTime& time) { return From(time.date(), time.time()); }

    QDate Date() const;
    QTime TimeOfDay() const;
    // The same digits in a QDateTime that is marked UTC, so that no daylight-saving rule bends them.
    QDateTime ToDateTime() const { return {Date(), TimeOfDay(), Qt::UTC}; }
    SystemTime ToSystemTime() const;
    // The start of the second, minute, hour or day that holds this instant: Floor(1min).
    constexpr FileTime Floor(Ticks unit) const { return {ticks - ticks % unit.count()}; }

    constexpr FileTime operator+(Ticks span) const {
        return {int64_t(uint64_t(ticks) + uint64_t(span.count()))};
    }
    constexpr FileTime operator-(Ticks span) const {
        return {int64_t(uint64_t(ticks) - uint64_t(span.count()))};
    }
    constexpr Ticks operator-(FileTime other) const { return Ticks((*this - Ticks(other.ticks)).ticks); }
    constexpr FileTime& operator+=(Ticks span) { return *this = *this + span; }
    auto operator<=>(const FileTime&) const = default;
};

// An instant as calendar fields, in the order of files and packets.
struct SystemTime {
    uint16_t year = 0;
    uint16_t month = 0;
    uint16_t dayOfWeek = 0;  // 0 is Sunday; comparisons and conversions ignore it
    uint16_t day = 0;
    uint16_t hour = 0;
    uint16_t minute = 0;
    uint16_t second = 0;
    uint16_t milliseconds = 0;

    // The zero FileTime when the fields name no instant.
    FileTime ToFileTime() const;

    std::strong_ordering operator<=>(const SystemTime& other) const;
    bool operator==(const SystemTime& other) const { return (*this <=> other) == 0; }
};

// -1, 0 or 1 as `a` is earlier than, equal to or later than `b`.
int CompareSystemTime(const SystemTime& a, const SystemTime& b);

}  // namespace kelvo
