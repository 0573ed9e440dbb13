/*
 * Supplies dates from a replaceable clock and converts between ticks, calendar parts, Unix seconds
 * and ISO text. DateTime counts from 0001-01-01 while the two civil-date helpers work in days from
 * 1970-01-01, so kUnixEpochDays is added or subtracted wherever they meet. SetClock puts a system
 * clock in place of a null one, so the calls that read g_clock need no check.
 */
#include "platform/core/clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace eng {

namespace {

class SystemClock : public Clock {
public:
    DateTime UtcNow() const override {
        auto now = std::chrono::system_clock::now().time_since_epoch();
        double s = std::chrono::duration<double>(now).count();
        return DateTime::FromUnixSeconds(s);
    }
    int64_t UtcOffsetSeconds() const override {
        std::time_t t = std::time(nullptr);
        std::tm local{};
        localtime_r(&t, &local);
        return local.tm_gmtoff;
    }
};

std::shared_ptr<Clock> g_clock = std::make_shared<SystemClock>();

// Days from 0001-01-01 to the given civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years run from March here, which puts the leap day last; January and February belong to the
    // year before.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    // With March as month 0, 1 March gives day 0 and 1 January gives (153 * 10 + 2) / 5 = 306.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + int64_t(doe) - 719468;  // days since 1970-01-01
}

constexpr int64_t kUnixEpochDays = 719162;  // 0001-01-01 to 1970-01-01

void CivilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    // Rounds down for negative day counts, where plain division would round towards zero.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = int64_t(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp + (mp < 10 ? 3 : -9);
    y += m <= 2;
}

}  // namespace

std::shared_ptr<Clock> SetClock(std::shared_ptr<Clock> clock) {
    auto old = g_clock;
    g_clock = clock ? std::move(clock) : std::make_shared<SystemClock>();
    return old;
}

const Clock& CurrentClock() { return *g_clock; }

DateTime DateTime::UtcNow() { return g_clock->UtcNow(); }
DateTime DateTime::Now() { return g_clock->UtcNow().AddSeconds(double(g_clock->UtcOffsetSeconds())); }

DateTime DateTime::FromUnixSeconds(double seconds) {
    return {kUnixEpochDays * 86400 * kTicksPerSecond + int64_t(seconds * kTicksPerSecond)};
}

double DateTime::ToUnixSeconds() const {
    // Subtracts in whole ticks first, so the large epoch offset costs the double no precision.
    return double(ticks - kUnixEpochDays * 86400 * kTicksPerSecond) / kTicksPerSecond;
}

DateTime DateTime::FromParts(int year, int month, int day, int hour, int minute, double second) {
    int64_t days = DaysFromCivil(year, unsigned(month), unsigned(day)) + kUnixEpochDays;
    int64_t secs = days * 86400 + hour * 3600 + minute * 60;
    return {secs * kTicksPerSecond + int64_t(second * kTicksPerSecond)};
}

std::string DateTime::ToIso() const {
    int64_t secs = ticks / kTicksPerSecond;
    int64_t frac = ticks % kTicksPerSecond;
    int64_t days = secs / 86400 - kUnixEpochDays;
    // Seconds into the day; 52200 prints as 14:30:00.
    int64_t rem = secs % 86400;
    int64_t y;
    unsigned m, d;
    CivilFromDays(days, y, m, d);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04lld-%02u-%02uT%02lld:%02lld:%02lld.%07lld", (long long)y, m, d,
                  (long long)(rem / 3600), (long long)(rem / 60 % 60), (long long)(rem % 60), (long long)frac);
    return buf;
}

std::optional<DateTime> DateTime::ParseIso(const std::string& text) {
    int y, mo, d, h = 0, mi = 0;
    double s = 0;
    int n = std::sscanf(text.c_str(), "%d-%d-%dT%d:%d:%lf", &y, &mo, &d, &h, &mi, &s);
    // Three fields are enough, so "2026-12-27" parses as midnight. Seconds may reach just under 61
    // to admit a leap second, which FromParts carries into the next minute.
    if (n < 3 || mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s >= 61)
        return std::nullopt;
    return FromParts(y, mo, d, h, mi, s);
}

}  // namespace eng
