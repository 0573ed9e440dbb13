#pragma once
// Puts the skin appliers on the scene templates: every box gets its wall skin, every
// fridge box its sticker, every basket its shape and colour, every platform its material
// table, and each fridge platform the magnets of the catalogue. Called by the template
// builders once a template's parts are made.

#include <string>

#include "game/levels/level_templates.h"
#include "platform/core/engine.h"

namespace game {

class FridgeMagnetController;

void AddBoxSkin(eng::Engine& engine, eng::GameObject& box, const std::string& templateName);
void AddBasketSkin(eng::GameObject& basket, const eng::Vec3& size);
void AddPlatformSkin(eng::Engine& engine, eng::GameObject& platform, const PlatformTemplate& record);
// The catalogue's magnets under `parent`, `perRow` to a row from `first` (local), with their
// controller.
FridgeMagnetController* AddFridgeMagnets(eng::Engine& engine, eng::Transform& parent, const eng::Vec3& first,
                                         int perRow);

} // namespace game
