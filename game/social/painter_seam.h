#pragma once
// The fridge-magnet painter after a won level, not built yet. It answers whether it took
// the road on and calls onClosed once it has closed; without it the next level loads.

#include <functional>

namespace game {

class IPainter {
public:
    virtual ~IPainter() = default;
    virtual bool ShowPainter(std::function<void()> /*onClosed*/) { return false; }
};

} // namespace game
