#pragma once
// Registry of debug options (buttons, toggles, numbers) grouped by category.
// Game code registers options whether or not a window exists; a window back end
// shows them in an overlay once the panel is enabled and opened.

#include <functional>
#include <string>
#include <vector>

namespace eng {

class DebugPanel {
public:
    enum class Kind { Button, Toggle, Number };
    struct Option {
        int id = 0;
        Kind kind = Kind::Button;
        std::string category;
        std::string name;
        std::function<void()> press;
        std::function<bool()> getBool;
        std::function<void(bool)> setBool;
        std::function<float()> getNumber;
        std::function<void(float)> setNumber;
        float min = 0, max = 0;
    };

    // Each returns an id for Remove. Options with the same category and name replace the old one.
    static int AddButton(const std::string& category, const std::string& name, std::function<void()> press);
    static int AddToggle(const std::string& category, const std::string& name, std::function<bool()> get,
                         std::function<void(bool)> set);
    static int AddNumber(const std::string& category, const std::string& name, std::function<float()> get,
                         std::function<void(float)> set, float min, float max);
    static void Remove(int id);
    static void Clear();

    // Options in registration order.
    static const std::vector<Option>& options();
    static std::vector<std::string> categories(); // in order of first use

    // What the overlay does with an option; also usable without a window.
    static bool Press(int id);
    static bool SetToggle(int id, bool value);
    static bool SetNumber(int id, float value); // clamped to the option's range

    // Hidden unless enabled; an enabled panel opens and closes by Toggle.
    static void SetEnabled(bool enabled);
    static bool enabled();
    static void SetOpen(bool open);
    static bool open(); // enabled and opened
    static void Toggle();
};

} // namespace eng
