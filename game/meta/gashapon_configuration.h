#pragma once
// The capsule machine's settings, one data asset ("Settings/GashaponConfiguration") shared
// by the machine and the won window: where the tokens, the forced first opening, the gifts
// and the rewarded-spin count are kept, and how long the level-end claim waits after a
// token flight. A missing or broken asset leaves these defaults, with a log line.
// The machine's token counter panel plugs into the won window through GashaTokenCounter.

#include <string>

#include "platform/core/object.h"
#include "platform/ui/rect_transform.h"

namespace game {

struct GashaponConfiguration {
    static constexpr const char* kAddress = "Settings/GashaponConfiguration";

    std::string tokenPreferenceKey = "Gasha_Token";
    int tokenDefault = 0;
    std::string forceLandPreferenceKey = "Gashapon_Force_Land";
    int forceLandDefault = 0;
    int forceLandTrigger = 1; // set by the won window: the next level load opens the machine
    int forceLandCompleted = 2;
    std::string giftPreferenceKey = "Gashapon_Gift_"; // + the collection index
    int giftDefault = 0;
    std::string rewardedSpinCounterKey = "Gashapon_RW_Spin_Counter";
    int rewardedSpinCounterDefault = 0;
    float claimUIDelayTime = 1.0f;

    template <class V> void Fields(V& v) {
        v("gashaponTokenPrefsKey", tokenPreferenceKey);
        v("gashaponTokenPrefsDefaultValue", tokenDefault);
        v("gashaponForceLandPrefsKey", forceLandPreferenceKey);
        v("gashaponForceLandPrefsDefaultValue", forceLandDefault);
        v("gashaponForceLandPrefsTriggerValue", forceLandTrigger);
        v("gashaponForceLandPrefsCompletedValue", forceLandCompleted);
        v("gashaponGiftPrefKey", giftPreferenceKey);
        v("gashaponGiftPrefDefaultValue", giftDefault);
        v("gashaponRWSpinCounterKey", rewardedSpinCounterKey);
        v("gashaponRWSpinCounterDefaultValue", rewardedSpinCounterDefault);
        v("claimUIDelayTime", claimUIDelayTime);
    }

    static GashaponConfiguration Load(const std::string& address = kAddress);
};

// The token counter of the capsule machine; the won window finds it in the scene and
// does without it when there is none.
class GashaTokenCounter : public eng::Component {
public:
    virtual void OnSetVisibleGashaTokenPanel(bool visible) = 0;
    virtual void OnCheckGashaTokenAmount() = 0;
    // Where a flying token lands; may be none.
    virtual eng::ui::RectTransform* TokenImage() = 0;
    virtual void PlayMachineSound(int /*index*/) {}
};

} // namespace game
