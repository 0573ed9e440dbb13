#pragma once
// Ranges of the remote durations and counts. A remote value is whatever the service holds:
// a box-return interval of 1e30 s keeps the open box from ever closing, a "no thanks" delay
// of Infinity never shows the button. Every numeric remote read (ReadRemote) passes through
// LimitRemote, which keeps a value inside the range of its key and warns, naming the key,
// when it had to (once per key and value). Not-a-number gives the key's default, and so does
// zero or less for a key marked "default" below (a countdown of no time is a mistake, not
// a one-second countdown). Keys without a row are read as they are.
//
//     key                              range          unit
//     no_thanks_appear_duration        0 .. 60        seconds
//     box_reset_time_interval          0 .. 60        seconds
//     frozen_item_duration             1 .. 3600      seconds, default for 0 or less
//     dynamic_rewarded_bar_duration    0 .. 60        seconds
//     cant_fit_duration                0 .. 60        seconds
//     ranking_input_release_delay      0 .. 60        seconds
//     cleaning_haptic_interval         0.02 .. 60     seconds
//     gashapon_haptic_interval         0.02 .. 60     seconds
//     baskets_duration_per_object      0 .. 600       seconds
//     two_x_cash_time                  0 .. 1440      minutes
//     interstitial_frequency           0 .. 3600      seconds
//     initial_undo_count               0 .. 1000      uses
//     rewarded_undo_count              0 .. 1000      uses
//     shop_rewarded_item_video_count   0 .. 100       videos
//     level_currency_earn              0 .. 1000000   coins
//     level_currency_earn_bonus        0 .. 1000000   coins
//     additional_move_count            0 .. 1000      moves
//     additional_move_count_cost       0 .. 1000000   coins
//     ice_box_click_per_state          1 .. 100       taps
//     ranking_undo_item_counter        0 .. 1000      undos
//     ranking_reward                   0 .. 1000000   coins
//     gasha_token_cost_amount          0 .. 1000      tokens
//     gashapon_spin_rw_count           0 .. 100       videos
//     two_x_cash_level_interval        0 .. 1000      levels
//     cleaning_percent_value           0 .. 100       percent

#include <optional>
#include <span>
#include <string_view>

namespace game {

struct RemoteLimit {
    std::string_view key;
    double min;
    double max;
    bool nonPositiveIsDefault = false;
};

// The table above, in its order.
std::span<const RemoteLimit> RemoteLimits();
std::optional<RemoteLimit> FindRemoteLimit(std::string_view key);

// The value to use: inside [min, max], the default for not-a-number (and, where the row says
// so, for zero or less). Pure.
double ClampRemoteValue(double value, double defaultValue, const RemoteLimit& limit);

// What ReadRemote hands on for `key`: `value` held to the key's range, with the warning.
int LimitRemote(std::string_view key, int value, int defaultValue);
float LimitRemote(std::string_view key, float value, float defaultValue);
double LimitRemote(std::string_view key, double value, double defaultValue);

} // namespace game
