#pragma once
// The remote switches the input canvas follows, read by the configuration above the
// framework: while either drag improvement ("is_input_improvement_on_v2",
// "is_snap_input_improvement_on_v2") is on, a drag reports its position once per physics
// step. The flow provides the configuration's answer at boot; without it, off.

namespace game {

class IInputTuning {
public:
    virtual ~IInputTuning() = default;
    virtual bool DragImprovementOn() const { return false; }
};

} // namespace game
