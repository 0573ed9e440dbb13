/*
 * Parses comma-separated text into whole numbers, swapping in a built-in text when parsing fails,
 * and looks up a level's move budget in the resulting lists.
 */
#include "game/levels/move_count_rules.h"

#include <charconv>
#include <string>

#include "platform/core/log.h"

namespace game {

namespace {
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}
} // namespace

std::optional<std::vector<int>> ParseMoveCountList(std::string_view text) {
    std::vector<int> out;
    while (true) {
        const size_t comma = text.find(',');
        const std::string_view item = Trim(text.substr(0, comma));
        int value = 0;
        const char* end = item.data() + item.size();
        auto [at, ec] = std::from_chars(item.data(), end, value);
        // One bad entry rejects the whole text: "120," fails on its empty last item, "12x" on the
        // leftover x, and a number too big for int on ec.
        if (item.empty() || ec != std::errc{} || at != end) return std::nullopt;
        out.push_back(value);
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return out;
}

std::vector<int> MoveCountList(std::string_view text, std::string_view key, std::string_view builtIn) {
    if (auto list = ParseMoveCountList(text)) return *list;
    eng::Log::WarningF("Remote value \"{0}\" is not a list of whole numbers ('{1}'): a configuration "
                       "error; using \"{2}\"",
                       key, text, builtIn);
    // A built-in text that does not parse either gives an empty list, which MoveBudget takes as
    // having no entries.
    return ParseMoveCountList(builtIn).value_or(std::vector<int>{});
}

std::optional<int> MoveBudget(int highest, int startLevel, const std::vector<int>& list,
                              const std::vector<int>& repeat) {
    if (highest < startLevel || highest < 1) return std::nullopt;
    const int l = int(list.size());
    if (highest <= l) return list[size_t(highest - 1)];
    if (repeat.empty()) return std::nullopt;
    const int r = int(repeat.size());
    // Level numbers start at 1, so with 3 list entries and 2 repeats, level 4 gives (4 - 3 - 1) %
    // 2 = 0 and level 6 gives 0 again.
    return repeat[size_t((highest - l - 1) % r)];
}

} // namespace game
