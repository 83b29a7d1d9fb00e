#include "core/platform/Time.h"

#include <tuple>

namespace kelvo {
namespace {

constexpr int64_t kTicksPerDay = Ticks(24h).count();
constexpr int64_t kTicksPerMillisecond = Ticks(1ms).count();
constexpr int64_t kEpochJulianDay = 2305814;
constexpr int kFirstYear = 1601;
constexpr int kLastYear = 30827;

}  // namespace

FileTime FileTime::From(QDate date, QTime time) {
    if (!date.isValid() || !time.isValid() || date.year() < kFirstYear || date.year() > kLastYear)
        return {};
    return {(date.toJulianDay() - kEpochJulianDay) * kTicksPerDay +
            time.msecsSinceStartOfDay() * kTicksPerMillisecond};
}

QDate FileTime::Date() const {
    return QDate::fromJulianDay(kEpochJulianDay + std::max<int64_t>(ticks, 0) / kTicksPerDay);
}

QTime FileTime::TimeOfDay() const {
    return QTime::fromMSecsSinceStartOfDay(std::max<int64_t>(ticks, 0) % kTicksPerDay / kTicksPerMillisecond);
}

SystemTime FileTime::ToSystemTime() const {
    const QDate date = Date();
    const QTime time = TimeOfDay();
    return {uint16_t(date.year()),   uint16_t(date.month()), uint16_t(date.dayOfWeek() % 7),
            uint16_t(date.day()),    uint16_t(time.hour()),  uint16_t(time.minute()),
            uint16_t(time.second()), uint16_t(time.msec())};
}

FileTime SystemTime::ToFileTime() const {
    return FileTime::From(QDate(year, month, day), QTime(hour, minute, second, milliseconds));
}

std::strong_ordering SystemTime::operator<=>(const SystemTime& other) const {
    const auto fields = [](const SystemTime& t) {
        return std::tie(t.year, t.month, t.day, t.hour, t.minute, t.second, t.milliseconds);
    };
    return fields(*this) <=> fields(other);
}

int CompareSystemTime(const SystemTime& a, const SystemTime& b) {
    return a < b ? -1 : a > b ? 1 : 0;
}

}  // namespace kelvo
