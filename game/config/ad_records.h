#pragma once
// Interstitial slots and their pacing records. The ad layer decides by the record of a
// request's slot whether an interstitial is shown.

#include <string_view>
#include <utility>

#include "platform/json/json.h"

namespace game {

// The slot of an interstitial request; also the index into FrameworkSystem's pacing table.
enum class InterstitialType {
    Restart_level_inter = 0,
    Level_end_popup_inter = 1,
    Level_end_no_thanks_inter = 2,
    Next_level_button_inter = 3,
    Tick_button_inter = 4,
    Box_opened_inter = 5,
    Social_so_close_inter = 6,
    FillTheBasketsEnd = 7,
    Ranking_popup_inter = 8,
    BoxReturnButtonv2 = 9,
    BoxInterv2 = 10,
};
inline constexpr int kInterstitialSlotCount = 11;

enum class InterstitialTypeAudio { TickButton = 0, NextLevel = 1, BasketSelected = 2 };
inline constexpr int kInterstitialAudioSlotCount = 3;

// The pacing record of one slot. JSON keys: "TriggerAd", "TimerDuration", "CheckLevel",
// "TimerDuration2", "Level"; a missing key reads as false or 0.
struct InterstitialShowValues {
    bool triggerAd = false;
    int timerDuration = 0;
    bool checkLevel = false;
    int timerDuration2 = 0;
    int level = 0;

    InterstitialShowValues() = default;
    InterstitialShowValues(bool triggerAd_, int timerDuration_, int timerDuration2_, int level_,
                           bool checkLevel_)
        : triggerAd(triggerAd_), timerDuration(timerDuration_), checkLevel(checkLevel_),
          timerDuration2(timerDuration2_), level(level_) {}

    bool TriggerAd() const { return triggerAd; }
    int TimerDuration() const { return timerDuration; }
    bool CheckLevel() const { return checkLevel; }
    int TimerDuration2() const { return timerDuration2; }
    int Level() const { return level; }

    template <class V> void Fields(V& v) {
        v("TriggerAd", triggerAd);
        v("TimerDuration", timerDuration);
        v("CheckLevel", checkLevel);
        v("TimerDuration2", timerDuration2);
        v("Level", level);
    }
};

// Pacing of the audio slots; kept, consulted by no decision.
struct InterstitialShowValuesAudio {
    bool triggerAd = false;
    int timerDuration = 60;
    int timerDurationAudio = 60;

    InterstitialShowValuesAudio() = default;
    InterstitialShowValuesAudio(bool triggerAd_, int timerDuration_, int timerDurationAudio_)
        : triggerAd(triggerAd_), timerDuration(timerDuration_), timerDurationAudio(timerDurationAudio_) {}

    bool TriggerAd() const { return triggerAd; }
    int TimerDuration() const { return timerDuration; }
    int TimerDurationAudio() const { return timerDurationAudio; }

    template <class V> void Fields(V& v) {
        v("TriggerAd", triggerAd);
        v("TimerDuration", timerDuration);
        v("TimerDurationAudio", timerDurationAudio);
    }
};

// Level-end interstitial switches; kept, read by nothing.
struct LevelEndInter {
    bool IsLevelEndInterActive = false;
    bool IsInLevelInterActive = false;

    LevelEndInter() = default;
    LevelEndInter(bool levelEnd, bool start) : IsLevelEndInterActive(levelEnd), IsInLevelInterActive(start) {}

    template <class V> void Fields(V& v) {
        v("IsLevelEndInterActive", IsLevelEndInterActive);
        v("IsInLevelInterActive", IsInLevelInterActive);
    }
};

} // namespace game

template <> struct eng::JsonEnumNames<game::InterstitialType> {
    using E = game::InterstitialType;
    static constexpr std::pair<E, std::string_view> names[] = {
        {E::Restart_level_inter, "Restart_level_inter"},
        {E::Level_end_popup_inter, "Level_end_popup_inter"},
        {E::Level_end_no_thanks_inter, "Level_end_no_thanks_inter"},
        {E::Next_level_button_inter, "Next_level_button_inter"},
        {E::Tick_button_inter, "Tick_button_inter"},
        {E::Box_opened_inter, "Box_opened_inter"},
        {E::Social_so_close_inter, "Social_so_close_inter"},
        {E::FillTheBasketsEnd, "FillTheBasketsEnd"},
        {E::Ranking_popup_inter, "Ranking_popup_inter"},
        {E::BoxReturnButtonv2, "BoxReturnButtonv2"},
        {E::BoxInterv2, "BoxInterv2"}};
};
