#pragma once
// The full-screen overlay shown while scenes and levels load, and how a load is framed by it.

#include "game/framework/loading_types.h"
#include "game/framework/window_base.h"
#include "platform/core/handle.h"

namespace game {

class LoadingWindow;

// Implemented by whatever frames a load with the loading window (scenes, level controllers).
class ILoadingApperable {
public:
    virtual ~ILoadingApperable() = default;
    virtual eng::Routine AppearLoadingWindow(LoadingWindow* window, LoadingType type) = 0;
    virtual eng::Routine DisappearLoadingWindow(LoadingWindow* window, LoadingType type) = 0;
};

class LoadingWindow : public BaseWindow {
public:
    ENG_CLONEABLE(LoadingWindow)
    static constexpr float kFadeSeconds = 0.3f;

    // The usual contract: fades in for InAndOut and InOnly and waits until shown; fades out
    // (kept active) for InAndOut and OutOnly and waits until hidden; other types do nothing.
    // A window destroyed meanwhile ends the wait.
    static eng::Routine AppearFor(eng::Handle<LoadingWindow> window, LoadingType type);
    static eng::Routine DisappearFor(eng::Handle<LoadingWindow> window, LoadingType type);

protected:
    void Initialize() override;
    void OnPreAppear() override;
    eng::Routine AppearProgress() override;
    void OnPreDisappear() override;
    eng::Routine DisappearProgress() override;

private:
    eng::Routine Fade(float to);
};

} // namespace game
