#pragma once
// Template types of the HUD's progress panels and the tutorials: the level-segment bar,
// the zoning panel, the tutorial canvas, the hand tutorials and the finger cursor. Their
// editor values are read from the window templates that use them.

namespace eng {
class Engine;
}

namespace game {

class TutorialManager;
class FingerCursorController;

void RegisterHudTutorialTypes();

// Builds the tutorial canvas from "Windows/TutorialCanvas": the hand with its four
// pictures and its "Swerve" clip, the black screen and its focus holes, and the hologram
// templates. Null (logged) when the data is missing.
TutorialManager* CreateTutorialCanvas(eng::Engine& engine);
// Builds the finger cursor's canvas from "Windows/FingerCursor"; null (logged) without it.
FingerCursorController* CreateFingerCursor(eng::Engine& engine);

} // namespace game
