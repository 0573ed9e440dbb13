#pragma once
// What the analytics read of the social app's window, which the window implements when the
// app lands. Found through WindowSystem::Get; no live window means no report.

namespace game {

class ISocialMediaWindowView {
public:
    virtual ~ISocialMediaWindowView() = default;
    virtual bool IsAppearing() const = 0;
};

} // namespace game
