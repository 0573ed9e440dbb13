#pragma once
// Lights and the scene's ambient settings. The renderer lights the scene with
// RenderSettings::sun() (or the brightest directional light) plus ambient.

#include <vector>

#include "platform/core/enabled_list.h"
#include "platform/core/object.h"

namespace eng {

enum class LightType { Directional, Point, Spot };
enum class LightShadows { None, Hard, Soft };

class Light : public Component, public EnabledList<Light> {
public:
    Light() = default;
    explicit Light(LightType type) : type_(type) {}
    Light(const Light& o);
    ENG_CLONEABLE(Light)

    LightType type() const { return type_; }
    void SetType(LightType t) { type_ = t; }
    const Color& color() const { return color_; }
    void SetColor(const Color& c) { color_ = c; }
    float intensity() const { return intensity_; }
    void SetIntensity(float i) { intensity_ = i < 0 ? 0 : i; }
    float range() const { return range_; } // point and spot lights, world units
    void SetRange(float r) { range_ = r < 0 ? 0 : r; }
    float spotAngle() const { return spotAngle_; } // full cone, degrees
    void SetSpotAngle(float a) { spotAngle_ = Clamp(a, 1.0f, 179.0f); }
    LightShadows shadows() const { return shadows_; }
    void SetShadows(LightShadows s) { shadows_ = s; }
    float shadowStrength() const { return shadowStrength_; }
    void SetShadowStrength(float s) { shadowStrength_ = Clamp01(s); }
    int cullingMask() const { return cullingMask_; }
    void SetCullingMask(int m) { cullingMask_ = m; }

    // The way the light travels (its forward axis); for directional lights.
    Vec3 direction() const;

    // Enabled lights on active objects, in enable order.
    static const std::vector<Light*>& ActiveLights();

    void OnEnable() override;
    void OnDisable() override;

private:
    LightType type_ = LightType::Directional;
    Color color_{1, 0.957f, 0.839f, 1};
    float intensity_ = 1;
    float range_ = 10;
    float spotAngle_ = 30;
    LightShadows shadows_ = LightShadows::None;
    float shadowStrength_ = 1;
    int cullingMask_ = -1;
};

// Scene-wide lighting; one set per process, kept across scene loads.
class RenderSettings {
public:
    static Color ambientLight();
    static void SetAmbientLight(const Color& c);
    static float ambientIntensity();
    static void SetAmbientIntensity(float i);
    static bool fog();
    static void SetFog(bool on);
    static Color fogColor();
    static void SetFogColor(const Color& c);
    static float fogDensity();
    static void SetFogDensity(float d);
    // The main directional light: the one set here while it lives, else the
    // brightest active directional light, else null.
    static Light* sun();
    static void SetSun(Light* light);
    // Back to the defaults (tests).
    static void Reset();
};

} // namespace eng
