#pragma once
// The local ad stand-in's simulated ads on screen: while one plays, a full-screen panel
// names its kind and placement and takes every tap, as a real ad does. With a window the
// panel is drawn like any overlay canvas; give the ads a duration ("--ads frames=90") to
// see them. A real ad service shows its own ads, so nothing is installed for one.

#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/handle.h"
#include "platform/services/ads.h"

namespace eng {
namespace ui {
class Text;
}

namespace services {

class SimulatedAdOverlay : public Component {
public:
    // Puts the overlay on a scene object that survives scene changes, once per engine, when
    // the current ad service is the local stand-in; null otherwise.
    static SimulatedAdOverlay* Install(Engine& engine);

    bool visible() const;
    // What the panel says ("Interstitial ad: inter_box"); empty while hidden.
    std::string caption() const;

    void OnDestroy() override;

private:
    void Attach(std::shared_ptr<AdService> service, LocalAdService* local);
    void Show(const AdShowing& ad);
    void Hide();

    std::shared_ptr<AdService> service_; // keeps the signals alive while connected
    LocalAdService* local_ = nullptr;
    int startedId_ = 0;
    int endedId_ = 0;
    Handle<GameObject> canvas_;
    Handle<ui::Text> text_;
};

} // namespace services
} // namespace eng
