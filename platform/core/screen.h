#pragma once
// The device screen: size in pixels, density, safe area and orientation.
// Each engine has its own settings (headless defaults: 540 x 960 portrait,
// 160 dpi, safe area = whole screen); the window back end writes the real ones.
// With no engine running the calls read and write a process-wide fallback.

#include <cstdint>
#include <functional>

#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace eng {

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

struct ScreenSettings {
    int width = 540;
    int height = 960;
    float dpi = 160.0f;
    Rect safeArea{0, 0, 540, 960};
    ScreenOrientation orientation = ScreenOrientation::Portrait;
};

class Screen {
public:
    static int width();
    static int height();
    static float dpi();
    static Rect safeArea(); // pixels, origin bottom-left
    static ScreenOrientation orientation();
    static float aspect(); // width / height
    static const ScreenSettings& settings();

    // A new size keeps the safe area in step when it covered the whole old screen;
    // otherwise the safe area is clipped to the new screen.
    static void SetSize(int width, int height);
    static void SetDpi(float dpi);
    static void SetSafeArea(const Rect& pixels);
    static void SetOrientation(ScreenOrientation o);
    static void Apply(const ScreenSettings& s);

    // Rises by one on every change that alters a value; cheap to poll.
    static uint64_t version();
    // Called after each such change. Returns an id for RemoveChangedListener.
    static int AddChangedListener(std::function<void()> fn);
    // Same, but skipped and dropped once `owner` is destroyed.
    static int AddChangedListener(const Object* owner, std::function<void()> fn);
    static void RemoveChangedListener(int id);
};

} // namespace eng
