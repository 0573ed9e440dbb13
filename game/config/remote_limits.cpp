/*
 * Keeps remote numbers inside a fixed range per key. The LimitRemote overloads forward to one
 * template, which looks up the key's row, clamps in double whatever the caller's type, and returns
 * the original value untouched when the clamp changed nothing. Only a changed value reaches
 * WarnOnce, whose memory of past warnings is game-wide state shared by the three overloads.
 */
#include "game/config/remote_limits.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <type_traits>

#include "game/framework/game_wide.h"
#include "platform/core/log.h"
#include "platform/core/saturate.h"

namespace game {

namespace {

// A row is key, min, max and, optionally, nonPositiveIsDefault. Min must not exceed max, because
// std::clamp is undefined otherwise. Keep the order equal to the table in the header, which
// RemoteLimits promises.
constexpr RemoteLimit kLimits[] = {
    {"no_thanks_appear_duration", 0, 60},
    {"box_reset_time_interval", 0, 60},
    {"frozen_item_duration", 1, 3600, true},
    {"dynamic_rewarded_bar_duration", 0, 60},
    {"cant_fit_duration", 0, 60},
    {"ranking_input_release_delay", 0, 60},
    {"cleaning_haptic_interval", 0.02, 60},
    {"gashapon_haptic_interval", 0.02, 60},
    {"baskets_duration_per_object", 0, 600},
    {"two_x_cash_time", 0, 1440},
    {"interstitial_frequency", 0, 3600},
    {"initial_undo_count", 0, 1000},
    {"rewarded_undo_count", 0, 1000},
    {"shop_rewarded_item_video_count", 0, 100},
    {"level_currency_earn", 0, 1000000},
    {"level_currency_earn_bonus", 0, 1000000},
    {"additional_move_count", 0, 1000},
    {"additional_move_count_cost", 0, 1000000},
    {"ice_box_click_per_state", 1, 100},
    {"ranking_undo_item_counter", 0, 1000},
    {"ranking_reward", 0, 1000000},
    {"gasha_token_cost_amount", 0, 1000},
    {"gashapon_spin_rw_count", 0, 100},
    {"two_x_cash_level_interval", 0, 1000},
    {"cleaning_percent_value", 0, 100},
};

// The value last warned about per key (its bits, so not-a-number compares too); reads at
// every use would otherwise repeat the warning every frame. It belongs to the running game.
struct WarnedLimits {
    std::map<std::string, uint64_t, std::less<>> values;
};

void WarnOnce(std::string_view key, double value, double used, const RemoteLimit& limit) {
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    // An existing entry is left alone, so `fresh` separates a first sighting from a repeat. Only
    // the latest value is remembered: 70, 80, 70 under one key warns three times, 70, 70 once.
    auto [it, fresh] = GameWide<WarnedLimits>().values.try_emplace(std::string(key), bits);
    if (!fresh && it->second == bits) return;
    it->second = bits;
    eng::Log::WarningF("Remote value '{0}' of {1} is outside {2} to {3}; {4} is used", key, value, limit.min,
                       limit.max, used);
}

template <class T> T Limit(std::string_view key, T value, T defaultValue) {
    std::optional<RemoteLimit> limit = FindRemoteLimit(key);
    if (!limit) return value;
    const double used = ClampRemoteValue(double(value), double(defaultValue), *limit);
    // Not-a-number equals nothing, itself included, so it cannot leave here and goes on to the
    // warning.
    if (used == double(value)) return value;
    WarnOnce(key, double(value), used, *limit);
    if constexpr (std::is_integral_v<T>)
        return eng::SaturatingCast<T>(used);
    else
        return T(used);
}

} // namespace

std::span<const RemoteLimit> RemoteLimits() {
    return kLimits;
}

std::optional<RemoteLimit> FindRemoteLimit(std::string_view key) {
    for (const RemoteLimit& l : kLimits)
        if (l.key == key) return l;
    return std::nullopt;
}

double ClampRemoteValue(double value, double defaultValue, const RemoteLimit& limit) {
    // Not-a-number has to be caught first, since std::clamp would pass it through. The default is
    // clamped too, so a default outside the row cannot escape the range. For frozen_item_duration
    // with default 30, a value of 0 gives 30, 0.5 gives 1 and 5000 gives 3600.
    if (std::isnan(value) || (limit.nonPositiveIsDefault && value <= 0))
        return std::clamp(defaultValue, limit.min, limit.max);
    return std::clamp(value, limit.min, limit.max);
}

int LimitRemote(std::string_view key, int value, int defaultValue) {
    return Limit(key, value, defaultValue);
}
float LimitRemote(std::string_view key, float value, float defaultValue) {
    return Limit(key, value, defaultValue);
}
double LimitRemote(std::string_view key, double value, double defaultValue) {
    return Limit(key, value, defaultValue);
}

} // namespace game
