#pragma once
// The arithmetic of the move-count mode as plain functions: reading the remote budget
// lists, the budget of a level, when the out-of-moves offer shows and how it is paid.
//
//     std::vector<int> list = MoveCountList(remoteText, "level_move_counts", defaultText);
//     std::optional<int> moves = MoveBudget(highest, startLevel, list, repeat);

#include <optional>
#include <string_view>
#include <vector>

namespace game {

// "120,130, 115" as whole numbers; none for an empty list or any entry that is not one.
std::optional<std::vector<int>> ParseMoveCountList(std::string_view text);

// The remote list, or (after a warning naming the key) the built-in one.
std::vector<int> MoveCountList(std::string_view text, std::string_view key, std::string_view builtIn);

// The budget for a highest level number: the list for its first entries, then the repeat list
// in a cycle. None below the start level or when both lists are empty.
std::optional<int> MoveBudget(int highest, int startLevel, const std::vector<int>& list,
                              const std::vector<int>& repeat);

// The offer shows on a move that leaves no moves while the boxes are not nearly full.
constexpr float kNearlyFull = 0.99f;
constexpr bool ShouldOfferMoves(int movesLeft, float progress) {
    return movesLeft <= 0 && progress < kNearlyFull;
}

enum class MoveOfferPayment { Coins, Video, Nothing };
// Cost type 1 pays in coins when the balance is above the cost (a video otherwise), 0 always
// with a video; any other type offers nothing.
constexpr MoveOfferPayment MoveOfferPay(int costType, double balance, double cost) {
    if (costType == 1) return balance > cost ? MoveOfferPayment::Coins : MoveOfferPayment::Video;
    if (costType == 0) return MoveOfferPayment::Video;
    return MoveOfferPayment::Nothing;
}

} // namespace game
