#pragma once

#include <atomic>

#include "core/platform/Clock.h"

namespace kelvo::test {

// At("2009-01-13 10:00:05.120")
inline FileTime At(const QString& text) {
    return FileTime::From(QDate::fromString(text.left(10), Qt::ISODate),
                          QTime::fromString(text.mid(11), Qt::ISODateWithMs));
}

// Stands still until a test moves it.
class FakeClock : public Clock {
public:
    explicit FakeClock(FileTime now = At("2009-01-13 12:00:00")) : now_(now.ticks) {}

    FileTime Now() const override { return {now_}; }
    SteadyTime Steady() const override { return SteadyTime(Ticks(steady_)); }

    void Advance(Ticks span) {
        now_ += span.count();
        steady_ += span.count();
    }
    // Sets the wall clock alone, as an operator or daylight saving does.
    void Set(FileTime now) { now_ = now.ticks; }

private:
    std::atomic<int64_t> now_;
    std::atomic<int64_t> steady_ = Ticks(24h).count();
};

}  // namespace kelvo::test
