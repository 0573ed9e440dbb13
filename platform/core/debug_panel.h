#pragma once
// Registry of debug options (buttons, toggles, whole and decimal numbers, read-only values)
// grouped by category. Game code registers options whether or not a window exists; a window
// back end shows them in an overlay once the panel is enabled and opened, category by
// category in order of first use and, inside one, by sort priority and then registration.
// The overlay and scripted play change an option through the same calls (Press, SetToggle,
// SetInt, SetDouble, SetNumber), which clamp a number into the option's range.

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace eng {

class DebugPanel {
public:
    enum class Kind { Button, Toggle, Number, Int, Double };
    struct Option {
        int id = 0;
        Kind kind = Kind::Button;
        std::string category;
        std::string name;
        int sortPriority = 0;
        std::function<void()> press;
        std::function<bool()> getBool;
        std::function<void(bool)> setBool;
        std::function<float()> getNumber;
        std::function<void(float)> setNumber;
        float min = 0, max = 0;
        std::function<int()> getInt;
        std::function<void(int)> setInt;
        int intMin = 0, intMax = 0;
        std::function<double()> getDouble;
        std::function<void(double)> setDouble;
        double doubleMin = 0, doubleMax = 0;

        // A value without a setter is shown and never changed.
        bool readOnly() const;
        // The value as the overlay shows it ("" for a button).
        std::string ValueText() const;
    };

    static constexpr int kIntMax = std::numeric_limits<int>::max();
    static constexpr double kDoubleMax = 1e15; // far above any amount a tester types, still exact

    // Each returns an id for Remove. Options with the same category and name replace the old one.
    static int AddButton(const std::string& category, const std::string& name, std::function<void()> press,
                         int sortPriority = 0);
    static int AddToggle(const std::string& category, const std::string& name, std::function<bool()> get,
                         std::function<void(bool)> set, int sortPriority = 0);
    static int AddNumber(const std::string& category, const std::string& name, std::function<float()> get,
                         std::function<void(float)> set, float min, float max, int sortPriority = 0);
    // An empty setter makes the value read-only.
    static int AddInt(const std::string& category, const std::string& name, std::function<int()> get,
                      std::function<void(int)> set, int min = -kIntMax, int max = kIntMax,
                      int sortPriority = 0);
    static int AddDouble(const std::string& category, const std::string& name, std::function<double()> get,
                         std::function<void(double)> set, double min = -kDoubleMax, double max = kDoubleMax,
                         int sortPriority = 0);
    static void Remove(int id);
    static void Clear();

    // Options in registration order.
    static const std::vector<Option>& options();
    static std::vector<std::string> categories(); // in order of first use
    // One category's options in the order the overlay draws them.
    static std::vector<Option> InCategory(const std::string& category);
    // The id of the option with that category and name, or 0.
    static int Find(const std::string& category, const std::string& name);
    static const Option* Get(int id);

    // What the overlay does with an option; also usable without a window. False when the
    // option is missing, of another kind, read-only, or the value is not a number.
    static bool Press(int id);
    static bool SetToggle(int id, bool value);
    static bool SetNumber(int id, float value); // clamped to the option's range
    static bool SetInt(int id, int value);
    static bool SetDouble(int id, double value);

    // Hidden unless enabled; an enabled panel opens and closes by Toggle.
    static void SetEnabled(bool enabled);
    static bool enabled();
    static void SetOpen(bool open);
    static bool open(); // enabled and opened
    static void Toggle();
};

} // namespace eng
