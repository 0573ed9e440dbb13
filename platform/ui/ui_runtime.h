#pragma once
// Per-engine bookkeeping of the UI model: the enabled canvases, layout
// controllers and safe-area panels, and the refresh that fits root canvases
// to the screen, applies safe areas and rebuilds dirty layout. It runs in an
// EarlyUpdate hook (before the event system reads hits) and in a Render hook
// (before anything is drawn). Internal to platform/ui.

#include <cstdint>
#include <vector>

#include "platform/core/engine.h"

namespace eng::ui {

class Canvas;
class LayoutController;
class SafeAreaPanel;

class UIRuntime {
public:
    static constexpr int kEarlyHookOrder = 5;
    static constexpr int kRenderHookOrder = -1000;

    explicit UIRuntime(Engine& engine);

    static UIRuntime& For(Engine& engine);
    static UIRuntime* Find(Engine& engine);
    static UIRuntime* Current(); // of the running engine, if made

    void Add(Canvas* c);
    void Remove(Canvas* c);
    void Add(LayoutController* c);
    void Remove(LayoutController* c);
    void Add(SafeAreaPanel* p);
    void Remove(SafeAreaPanel* p);

    const std::vector<Canvas*>& canvases() const { return canvases_; }
    const std::vector<LayoutController*>& layouts() const { return layouts_; }

    // Root canvases, safe areas, then layout.
    void Refresh();
    void RebuildLayout();
    bool inLayoutPass() const { return inLayoutPass_; }
    uint64_t NextCanvasSequence() { return ++canvasSequence_; }

private:
    std::vector<Canvas*> canvases_;
    std::vector<LayoutController*> layouts_;
    std::vector<SafeAreaPanel*> safeAreas_;
    bool inLayoutPass_ = false;
    bool refreshing_ = false;
    uint64_t canvasSequence_ = 0;
};

} // namespace eng::ui
