#pragma once
// The touch layer's current grid (the box last opened), which the boxes read and set.
// The touch layer (InputManager) answers while it is enabled; otherwise there is none.

namespace game {

class BaseBoxGrid;

class ITouchGrid {
public:
    virtual ~ITouchGrid() = default;
    virtual BaseBoxGrid* CurrentGrid() const { return nullptr; }
    virtual void SetCurrentGrid(BaseBoxGrid* /*grid*/) {}
};

} // namespace game
