#pragma once
// The tester's tools sit above the scenes that carry them: the boot asks for them through
// this seam, which adds nothing until the app provides the tools (game/debug/debug_tools.h).

namespace eng {
class GameObject;
}

namespace game {

class IDebugTools {
public:
    virtual ~IDebugTools() = default;
    // On the boot scene's locator object, which outlives every level: the panel's options
    // and the keyboard shortcuts.
    virtual void AddToBoot(eng::GameObject& /*framework*/) {}
    // On the game scene's level host: the automatic level solver.
    virtual void AddToGame(eng::GameObject& /*levelHost*/) {}
};

} // namespace game
