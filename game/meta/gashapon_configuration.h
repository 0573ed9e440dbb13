#pragma once
// The capsule machine's settings that reach beyond the machine: where the token count and the
// forced-landing flag are kept, and how long the level-end claim waits after a token flight.
// The machine's token counter panel plugs into the won window through GashaTokenCounter.

#include <string>

#include "platform/core/object.h"
#include "platform/ui/rect_transform.h"

namespace game {

struct GashaponConfiguration {
    std::string tokenPreferenceKey = "GashaTokenAmount";
    int tokenDefault = 0;
    std::string forceLandPreferenceKey = "GashaForceLand";
    int forceLandDefault = 0;
    int forceLandTrigger = 1; // the next spin is forced while the key holds this
    float claimUIDelayTime = 1.0f;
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
