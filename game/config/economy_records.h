/*
 * Plain value records for shop, currency and no-ads settings. Each can be built empty or from a
 * full set of values, and its Fields template hands every key with its member to a visitor, so one
 * listing serves whatever the visitor does, such as filling the record from JSON. The key strings
 * are the contract with the remote text and must keep their spelling even if a member is renamed.
 * The records check no ranges themselves.
 */
#pragma once
// Remote records of the shops, the currencies and the no-ads purchase. Field names are
// the JSON keys; every field starts at its zero value (lists empty), so a JSON text that
// lacks a key leaves it at false, 0 or an empty list.

#include <string>
#include <vector>

namespace game {

// Grocery product ids of one shop by price class.
struct GroceryItems {
    std::vector<std::string> CheapItems;
    std::vector<std::string> ExpensiveItems;
    std::vector<std::string> RewardedItems;

    // The constructor below suppresses the implicit default one, yet a JSON reader needs an empty
    // record to start from.
    GroceryItems() = default;
    // The lists are taken by value and moved in, so temporaries cost no copy. All three have the
    // same type, so a wrong order still compiles.
    GroceryItems(std::vector<std::string> cheap, std::vector<std::string> expensive,
                 std::vector<std::string> rewarded)
        : CheapItems(std::move(cheap)), ExpensiveItems(std::move(expensive)),
          RewardedItems(std::move(rewarded)) {}

    // Members reach the visitor as modifiable lvalues, so it can fill them. A const record can't
    // be visited through this method.
    template <class V> void Fields(V& v) {
        v("CheapItems", CheapItems);
        v("ExpensiveItems", ExpensiveItems);
        v("RewardedItems", RewardedItems);
    }
};

struct GroceryShopPriceValues {
    int CheapItemPrice = 0;
    int ExpensiveItemPrice = 0;

    GroceryShopPriceValues() = default;
    // (10, 25) gives a cheap price of 10 and an expensive one of 25; nothing enforces that the
    // first is the lower.
    GroceryShopPriceValues(int cheap, int expensive) : CheapItemPrice(cheap), ExpensiveItemPrice(expensive) {}

    template <class V> void Fields(V& v) {
        v("CheapItemPrice", CheapItemPrice);
        v("ExpensiveItemPrice", ExpensiveItemPrice);
    }
};

struct GroceryShopFrequencyValues {
    int GroceryShopStartLevel = 0;
    // Stays 0 when the key is missing, so code that divides or takes a remainder by it must rule
    // out 0 first.
    int GroceryFrequency = 0;

    GroceryShopFrequencyValues() = default;
    GroceryShopFrequencyValues(int startLevel, int frequency)
        : GroceryShopStartLevel(startLevel), GroceryFrequency(frequency) {}

    template <class V> void Fields(V& v) {
        v("GroceryShopStartLevel", GroceryShopStartLevel);
        v("GroceryFrequency", GroceryFrequency);
    }
};

struct SkinShop {
    bool IsSkinShopEnabled = false;
    bool IsEnabledInClosetSetup = false;
    int SkinShopCost = 0;
    int SkinShopRwEarn = 0;

    SkinShop() = default;
    // Flags come first, then amounts. Neighbours share a type, so swapping the two flags or cost
    // and earning compiles silently.
    SkinShop(bool enabled, bool enabledInCloset, int cost, int rwEarn)
        : IsSkinShopEnabled(enabled), IsEnabledInClosetSetup(enabledInCloset), SkinShopCost(cost),
          SkinShopRwEarn(rwEarn) {}

    template <class V> void Fields(V& v) {
        v("IsSkinShopEnabled", IsSkinShopEnabled);
        v("IsEnabledInClosetSetup", IsEnabledInClosetSetup);
        v("SkinShopCost", SkinShopCost);
        v("SkinShopRwEarn", SkinShopRwEarn);
    }
};

struct ShopLanding {
    bool IsShopLandingActive = false;
    int FirstLandingLevel = 0;
    // May be 0, as with GroceryFrequency; check before using it as a divisor.
    int LevelFrequency = 0;
    int RepeatCount = 0;

    ShopLanding() = default;
    // The three numbers follow member order: (true, 5, 3, 2) means first level 5, frequency 3 and
    // repeat count 2.
    ShopLanding(bool active, int firstLandingLevel, int levelFrequency, int repeatCount)
        : IsShopLandingActive(active), FirstLandingLevel(firstLandingLevel), LevelFrequency(levelFrequency),
          RepeatCount(repeatCount) {}

    template <class V> void Fields(V& v) {
        v("IsShopLandingActive", IsShopLandingActive);
        v("FirstLandingLevel", FirstLandingLevel);
        v("LevelFrequency", LevelFrequency);
        v("RepeatCount", RepeatCount);
    }
};

struct NoAdsPopUpValues {
    // False until set, so an empty record reads as switched off whatever the other fields hold.
    bool IsActive = false;
    int FirstLevelIndex = 0;
    int ShowAfterInterstitialCount = 0;
    int MaxShownTimesInALevel = 0;
    int LevelPeriod = 0;
    // A float holds a price such as 2.99 only approximately, so don't compare it for equality or
    // add up sums with it.
    float NoAdsPrice = 0;

    NoAdsPopUpValues() = default;
    // Parameters follow member order. Bool, int and float convert to one another implicitly, so a
    // shifted argument can compile unnoticed.
    NoAdsPopUpValues(bool isActive, int firstLevelIndex, int showAfterInterstitialCount,
                     int maxShownTimesInALevel, int levelPeriod, float noAdsPrice)
        : IsActive(isActive), FirstLevelIndex(firstLevelIndex),
          ShowAfterInterstitialCount(showAfterInterstitialCount),
          MaxShownTimesInALevel(maxShownTimesInALevel), LevelPeriod(levelPeriod), NoAdsPrice(noAdsPrice) {}

    template <class V> void Fields(V& v) {
        v("IsActive", IsActive);
        v("FirstLevelIndex", FirstLevelIndex);
        v("ShowAfterInterstitialCount", ShowAfterInterstitialCount);
        v("MaxShownTimesInALevel", MaxShownTimesInALevel);
        v("LevelPeriod", LevelPeriod);
        v("NoAdsPrice", NoAdsPrice);
    }
};

// The no-ads product id and the attribution event token of its purchase.
struct NoAdsValues {
    // Empty when the text lacks the key; test for that before using it as an id.
    std::string NoAdsProductID;
    std::string NoAdsAdjustToken;

    NoAdsValues() = default;
    // Both arguments are strings, so the compiler can't catch a swap: product id first, token
    // second.
    NoAdsValues(std::string productId, std::string adjustToken)
        : NoAdsProductID(std::move(productId)), NoAdsAdjustToken(std::move(adjustToken)) {}

    template <class V> void Fields(V& v) {
        v("NoAdsProductID", NoAdsProductID);
        v("NoAdsAdjustToken", NoAdsAdjustToken);
    }
};

struct CurrencyPanelValues {
    bool IsEarnRVCurrencyActive = false;
    int EarnRVCurrencyAmount = 0;

    CurrencyPanelValues() = default;
    // The amount is stored even when the flag is false, so a reader has to test the flag as well.
    CurrencyPanelValues(bool active, int amount)
        : IsEarnRVCurrencyActive(active), EarnRVCurrencyAmount(amount) {}

    template <class V> void Fields(V& v) {
        v("IsEarnRVCurrencyActive", IsEarnRVCurrencyActive);
        v("EarnRVCurrencyAmount", EarnRVCurrencyAmount);
    }
};

} // namespace game
