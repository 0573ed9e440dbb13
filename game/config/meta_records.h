/*
 * Plain value records for rewards, special modes and the lists that arrive as JSON. Records down
 * to BonusLevelValues have a constructor for all their fields; the later ones have none and are
 * filled member by member or with braces. Each Fields template passes keys and members to a
 * visitor. The list wrappers pass a vector of records, so a visitor must handle vectors and go on
 * into each element's own Fields.
 */
#pragma once
// Remote records of the rewards, meta features and special modes. Field names are the
// JSON keys. Every field starts at its zero value, so a JSON text that lacks a key leaves
// it at false or 0; the value constructors give the records the store builds itself.

#include <string>
#include <vector>

namespace game {

// Holds two parallel groups of flag, first level and per-level count. Neither flag implies the
// other here, so each group is tested by its own.
struct ChestRoom {
    bool IsChestRoomActive = false;
    int FirstKeyLevelIndex = 0;
    int PerLevelCountKey = 0;
    bool IsRwKeyBubbleActive = false;
    int FirstRwBubbleLevel = 0;
    int PerLevelCountRwKeyBubble = 0;

    ChestRoom() = default;
    // The second flag sits between the number pairs, in member order. Bool and int convert
    // implicitly, so leaving the flags out of place still compiles.
    ChestRoom(bool isChestRoomActive, int firstKeyLevelIndex, int perLevelCountKey, bool isRwKeyBubbleActive,
              int firstRwBubbleLevel, int perLevelCountRwKeyBubble)
        : IsChestRoomActive(isChestRoomActive), FirstKeyLevelIndex(firstKeyLevelIndex),
          PerLevelCountKey(perLevelCountKey), IsRwKeyBubbleActive(isRwKeyBubbleActive),
          FirstRwBubbleLevel(firstRwBubbleLevel), PerLevelCountRwKeyBubble(perLevelCountRwKeyBubble) {}

    template <class V> void Fields(V& v) {
        v("IsChestRoomActive", IsChestRoomActive);
        v("FirstKeyLevelIndex", FirstKeyLevelIndex);
        v("PerLevelCountKey", PerLevelCountKey);
        v("IsRwKeyBubbleActive", IsRwKeyBubbleActive);
        v("FirstRwBubbleLevel", FirstRwBubbleLevel);
        v("PerLevelCountRwKeyBubble", PerLevelCountRwKeyBubble);
    }
};

struct ChestRoomItemValues {
    // Nothing here keeps the three within 0 to 1 or makes them add up to 1. With the keys missing
    // all three are 0, so a draw needs an outcome for that case too.
    float NoRWItemProbability = 0;
    float OneRWItemProbability = 0;
    float TwoRWItemProbability = 0;
    // The order of the bounds isn't checked. A text that gives only a minimum of 50 leaves the
    // maximum at 0, which is a reversed range for a random draw.
    int MinimumCurrency = 0;
    int MaximumCurrency = 0;

    ChestRoomItemValues() = default;
    ChestRoomItemValues(float noRW, float oneRW, float twoRW, int minimumCurrency, int maximumCurrency)
        : NoRWItemProbability(noRW), OneRWItemProbability(oneRW), TwoRWItemProbability(twoRW),
          MinimumCurrency(minimumCurrency), MaximumCurrency(maximumCurrency) {}

    template <class V> void Fields(V& v) {
        v("NoRWItemProbability", NoRWItemProbability);
        v("OneRWItemProbability", OneRWItemProbability);
        v("TwoRWItemProbability", TwoRWItemProbability);
        v("MinimumCurrency", MinimumCurrency);
        v("MaximumCurrency", MaximumCurrency);
    }
};

// A timed box or basket challenge.
struct TimedContentValues {
    // The four flags are independent and start false, so an empty record is active for none of
    // these level kinds.
    bool IsActiveInFridgeLevels = false;
    bool IsActiveInMakeUpLevels = false;
    bool IsActiveInBathRoomLevels = false;
    bool IsActiveInClosetLevels = false;
    int FirstLevelIndex = 0;
    // Stays 0 when the key is missing; rule that out before dividing by it.
    int FrequencyPerLevel = 0;
    float MaxAdditionalDurationByAds = 0;
    float MinAdditionalDurationByAds = 0;
    // A double keeps whole numbers exact up to 2^53, where the float fields beside it stop at
    // 2^24.
    double CurrencyReward = 0;

    TimedContentValues() = default;
    // The maximum duration comes before the minimum, against the usual habit: passing 30 then 10
    // gives a maximum of 30 and a minimum of 10. Both are floats, so a swap goes unnoticed.
    TimedContentValues(bool fridge, bool makeUp, bool bathRoom, bool closet, int firstLevelIndex,
                       int frequencyPerLevel, float maxAdditionalDurationByAds,
                       float minAdditionalDurationByAds, double currencyReward)
        : IsActiveInFridgeLevels(fridge), IsActiveInMakeUpLevels(makeUp), IsActiveInBathRoomLevels(bathRoom),
          IsActiveInClosetLevels(closet), FirstLevelIndex(firstLevelIndex),
          FrequencyPerLevel(frequencyPerLevel), MaxAdditionalDurationByAds(maxAdditionalDurationByAds),
          MinAdditionalDurationByAds(minAdditionalDurationByAds), CurrencyReward(currencyReward) {}

    template <class V> void Fields(V& v) {
        v("IsActiveInFridgeLevels", IsActiveInFridgeLevels);
        v("IsActiveInMakeUpLevels", IsActiveInMakeUpLevels);
        v("IsActiveInBathRoomLevels", IsActiveInBathRoomLevels);
        v("IsActiveInClosetLevels", IsActiveInClosetLevels);
        v("FirstLevelIndex", FirstLevelIndex);
        v("FrequencyPerLevel", FrequencyPerLevel);
        v("MaxAdditionalDurationByAds", MaxAdditionalDurationByAds);
        v("MinAdditionalDurationByAds", MinAdditionalDurationByAds);
        v("CurrencyReward", CurrencyReward);
    }
};

struct TimedBoxDurationValues {
    float BigBoxDuration = 0;
    float MidBoxDuration = 0;
    float SmallBoxDuration = 0;

    TimedBoxDurationValues() = default;
    // Runs from big to small: (90, 60, 30) gives the small box 30. Nothing checks that the values
    // descend.
    TimedBoxDurationValues(float big, float mid, float small)
        : BigBoxDuration(big), MidBoxDuration(mid), SmallBoxDuration(small) {}

    template <class V> void Fields(V& v) {
        v("BigBoxDuration", BigBoxDuration);
        v("MidBoxDuration", MidBoxDuration);
        v("SmallBoxDuration", SmallBoxDuration);
    }
};

struct BonusLevelValues {
    int BonusLevelStartLevel = 0;
    // Stays 0 when the key is missing, so a remainder by it needs a guard.
    int BonusLevelFrequency = 0;

    BonusLevelValues() = default;
    // Start level first, then frequency; (10, 5) swapped would start at 5 and use a frequency of
    // 10.
    BonusLevelValues(int startLevel, int frequency)
        : BonusLevelStartLevel(startLevel), BonusLevelFrequency(frequency) {}

    template <class V> void Fields(V& v) {
        v("BonusLevelStartLevel", BonusLevelStartLevel);
        v("BonusLevelFrequency", BonusLevelFrequency);
    }
};

// The seasonal event mode's remote values (the player's state in preferences comes with the mode).
struct HalloweenParams {
    // A compile-time constant left out of Fields, so the remote text can't change it.
    static constexpr const char* REWARD_ID = "MagnetBat";

    // These fields start at working values rather than zero. A text with only HalloweenStartLevel
    // 5 changes that one and leaves the mode active with interval 2 and show count 2, so turning
    // it off takes an explicit false.
    bool IsHalloweenActive = true;
    int HalloweenStartLevel = 3;
    int HalloweenOfferLevelInterval = 2;
    int OfferMaxShowCount = 2;

    template <class V> void Fields(V& v) {
        v("IsHalloweenActive", IsHalloweenActive);
        v("HalloweenStartLevel", HalloweenStartLevel);
        v("HalloweenOfferLevelInterval", HalloweenOfferLevelInterval);
        v("OfferMaxShowCount", OfferMaxShowCount);
    }
};

// ---- records of JSON texts that features read live through ConfigVars ----

// Rank points of one object type ("customItemType" names an ObjectType).
struct CustomItem {
    // Kept as raw text and not checked here, so an unknown name passes through; whoever maps it to
    // an ObjectType must handle a failed lookup.
    std::string customItemType;
    float customItemPoint = 0;
    template <class V> void Fields(V& v) {
        v("customItemType", customItemType);
        v("customItemPoint", customItemPoint);
    }
};
// The rank feature's custom points (RankingManager's AllCustomItems).
struct AllCustomItems {
    // The text must be an object with this key around the array, not a bare array. A missing key
    // leaves the list empty.
    std::vector<CustomItem> allCustomItems;
    template <class V> void Fields(V& v) { v("allCustomItems", allCustomItems); }
};

// One capsule reward group as the remote text carries it (the group's scene rewards are editor data).
struct GashaponRewardStruct {
    std::string rewardName;
    // A whole number with no fixed total enforced here: rates of 1 and 3 are as acceptable to the
    // record as 25 and 75.
    int rewardRate = 0;
    int rewardAmount = 0;
    // The spelling is part of the JSON key. Changing the string in Fields would make existing
    // texts miss it and leave the flag false.
    bool isConceptDependedReward = false;
    bool isUniqueReward = false;
    template <class V> void Fields(V& v) {
        v("rewardName", rewardName);
        v("rewardRate", rewardRate);
        v("rewardAmount", rewardAmount);
        v("isConceptDependedReward", isConceptDependedReward);
        v("isUniqueReward", isUniqueReward);
    }
};
struct AllGashaponRewards {
    // The prefix belongs to the JSON key too, so a rename for style must leave the string in
    // Fields alone.
    std::vector<GashaponRewardStruct> m_AllRewards;
    template <class V> void Fields(V& v) { v("m_AllRewards", m_AllRewards); }
};

// A trophy-room gift (GashaponTrophyGiftSystem's GiftReward and AllGiftRewards).
struct GiftReward {
    // A missing key reads as 0, which can't be told apart from a real index 0.
    int conceptIndex = 0;
    int moneyAmount = 0;
    int undoAmount = 0;
    template <class V> void Fields(V& v) {
        v("conceptIndex", conceptIndex);
        v("moneyAmount", moneyAmount);
        v("undoAmount", undoAmount);
    }
};
struct AllGiftRewards {
    // Nothing here rejects two gifts with the same conceptIndex, so a lookup by it has to settle
    // which one counts.
    std::vector<GiftReward> giftRewardsList;
    template <class V> void Fields(V& v) { v("giftRewardsList", giftRewardsList); }
};

// One weight-challenge card (WeightChallengeContentController's records).
struct WeightChallengeContentData {
    // A missing key reads as 0 in all six fields, so an incomplete card looks like one with level
    // 0 and no cost.
    int levelID = 0;
    int requireMoney = 0;
    int requireRewarded = 0;
    int rewardPrice = 0;
    int unlockedLevel = 0;
    int contentSpriteIndex = 0;
    template <class V> void Fields(V& v) {
        v("levelID", levelID);
        v("requireMoney", requireMoney);
        v("requireRewarded", requireRewarded);
        v("rewardPrice", rewardPrice);
        v("unlockedLevel", unlockedLevel);
        v("contentSpriteIndex", contentSpriteIndex);
    }
};
struct AllWeightChallengeContent {
    // Also the JSON key, so the member's full name has to match the text. An absent key gives an
    // empty list, which readers must accept.
    std::vector<WeightChallengeContentData> allWeightChallengeContentList;
    template <class V> void Fields(V& v) {
        v("allWeightChallengeContentList", allWeightChallengeContentList);
    }
};

} // namespace game
