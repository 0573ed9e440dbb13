#pragma once
// Wall-clock dates for game rules (timers that run while the app is closed),
// behind an injectable clock so tests can set the date.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace eng {

// 100-nanosecond ticks since 0001-01-01 00:00:00, in local time.
struct DateTime {
    int64_t ticks = 0;

    static constexpr int64_t kTicksPerSecond = 10'000'000;
    static DateTime Now();     // local time from the current clock
    static DateTime UtcNow();  // UTC from the current clock
    static DateTime FromUnixSeconds(double seconds);  // UTC seconds -> same instant as UTC DateTime
    static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0, double second = 0);
    double ToUnixSeconds() const;

    DateTime AddSeconds(double s) const { return {ticks + int64_t(s * kTicksPerSecond)}; }
    double SecondsSince(const DateTime& earlier) const { return double(ticks - earlier.ticks) / kTicksPerSecond; }
    auto operator<=>(const DateTime&) const = default;

    // "2026-12-27T14:30:00.0000000"
    std::string ToIso() const;
    static std::optional<DateTime> ParseIso(const std::string& text);
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual DateTime UtcNow() const = 0;
    virtual int64_t UtcOffsetSeconds() const = 0;  // local = UTC + offset
};

// A clock that stands still until moved, for tests.
class ManualClock : public Clock {
public:
    explicit ManualClock(DateTime utc = DateTime::FromParts(2026, 1, 1), int64_t offsetSeconds = 0)
        : now_(utc), offset_(offsetSeconds) {}
    DateTime UtcNow() const override { return now_; }
    int64_t UtcOffsetSeconds() const override { return offset_; }
    void Set(DateTime utc) { now_ = utc; }
    void Advance(double seconds) { now_ = now_.AddSeconds(seconds); }

private:
    DateTime now_;
    int64_t offset_;
};

// The system clock unless a test installed another; returns the previous one.
std::shared_ptr<Clock> SetClock(std::shared_ptr<Clock> clock);
const Clock& CurrentClock();

}  // namespace eng
