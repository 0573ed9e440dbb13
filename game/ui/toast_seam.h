#pragma once
// The short-message channel ("Find the key!") for code below the interface; the flow
// hands it the toast window at boot. Without it a message shows nowhere.

#include <string>

namespace game {

class IToast {
public:
    virtual ~IToast() = default;
    virtual void ShowPanel(const std::string& /*text*/) {}
};

} // namespace game
