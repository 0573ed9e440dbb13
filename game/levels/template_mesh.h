#pragma once
// The procedural shapes that stand in for art: one shape of a look's kind filling a size,
// and the span of an object's cells. The scene templates (game/flow/template_builders.h)
// and the fridge door are built from them.

#include <string>

#include "game/levels/level_templates.h"
#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace game {

// One floor of a box's cells is this tall.
inline constexpr float kFloorHeight = 0.5f;

namespace template_mesh {
// A shape of the look's kind filling `size` (x, y, z), pivot at the bottom centre;
// cylinders and capsules lie along the longest side.
eng::GameObject* AddShape(eng::Engine& engine, eng::Transform* parent, const std::string& name, MeshKind kind,
                          const eng::Vec3& size, eng::MaterialPtr material);
// The span of an object of that many rows, floors and columns: (x columns, y floors, z rows).
eng::Vec3 ObjectSpan(int width, int height, int length);
// A flat triangle pointing along +x, seen from both sides: the video mark.
eng::MeshPtr PlayMark();
} // namespace template_mesh

} // namespace game
