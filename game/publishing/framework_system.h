#pragma once
// The publisher frame. Its warm-up (priority 100: first of all systems) creates the 21
// feature handlers and runs their remote-config steps in a fixed order, so the remote
// store is filled before any feature starts. Its start reports loading progress, starts
// the ad service and lets 20 handlers listen to game events (all but the level-system
// handler, which only reads remote values).

#include <array>
#include <vector>

#include "game/config/ad_records.h"
#include "game/framework/tovan.h"

namespace game {

class IFrameworkHandlerBase;

class FrameworkSystem : public BaseSystem<FrameworkSystem> {
public:
    int GetPriority() override { return 100; }
    void WarmUp() override { SetRemoteConfigs(); }

    // Creates each handler (on first request) and runs its remote step, in the fixed order.
    void SetRemoteConfigs();
    void ListenEvents();
    void RemoveEventListeners();
    void InitializeMonetization();

    // The handlers in the fixed order; the last one (the level-system handler) does not listen.
    static std::vector<IFrameworkHandlerBase*> Handlers();

    // The frame on the scene, without starting it: the registered one, else one among the scene objects.
    static FrameworkSystem* Find();

    bool EditorAdIsReady() const { return editorAdIsReady; }
    // Entry i: the pacing record of interstitial slot i after start-up.
    std::array<InterstitialShowValues, kInterstitialSlotCount>& InterstitialShowValuesArray() {
        return interstitialShowValuesArray;
    }
    const std::array<InterstitialShowValuesAudio, kInterstitialAudioSlotCount>&
    InterstitialShowValuesAudioArray() const {
        return interstitialShowValuesAudioArray;
    }

    bool editorAdIsReady = true;
    // What the scene sets before start-up; the ad handler's step replaces every entry.
    std::array<InterstitialShowValues, kInterstitialSlotCount> interstitialShowValuesArray = DefaultPacing();
    std::array<InterstitialShowValuesAudio, kInterstitialAudioSlotCount> interstitialShowValuesAudioArray{};

protected:
    void Initialize() override;
    void DeInitialize() override;

private:
    static std::array<InterstitialShowValues, kInterstitialSlotCount> DefaultPacing();
};

} // namespace game
