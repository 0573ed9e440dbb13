/*
 * Keeps one shared signal per hook behind an accessor, so raisers and listeners meet on the same
 * object. Using an accessor also arranges for the listeners to be dropped on a framework state
 * reset.
 */
#include "game/ui/cover_hooks.h"

#include "game/framework/framework_state.h"

namespace game {

namespace {
eng::Signal<float, eng::Ease>& RankActive() {
    static eng::Signal<float, eng::Ease> s;
    return s;
}
eng::Signal<float, eng::Ease>& RankPassive() {
    static eng::Signal<float, eng::Ease> s;
    return s;
}
eng::Signal<bool>& Gashapon() {
    static eng::Signal<bool> s;
    return s;
}
void ResetHooks() {
    RankActive().DisconnectAll();
    RankPassive().DisconnectAll();
    Gashapon().DisconnectAll();
}
// The flag keeps ResetHooks from being added again each time an accessor is called.
void RegisterReset() {
    static bool done = false;
    if (!done) AddFrameworkStateReset(&ResetHooks);
    done = true;
}
} // namespace

eng::Signal<float, eng::Ease>& RankingManagerHooks::OnRakingSystemUIActive() {
    RegisterReset();
    return RankActive();
}
eng::Signal<float, eng::Ease>& RankingManagerHooks::OnRakingSystemUIPassive() {
    RegisterReset();
    return RankPassive();
}
eng::Signal<bool>& GashaponControllerHooks::OnGashaponSetVisible() {
    RegisterReset();
    return Gashapon();
}

} // namespace game
