/*
 * Implements lights and the process-wide lighting settings. Lights join a shared list when enabled
 * and leave it when disabled; sun() searches that list when no chosen light is alive.
 */
#include "platform/render/light.h"

namespace eng {

namespace {
struct Settings {
    Color ambient{0.38f, 0.38f, 0.42f, 1};
    float ambientIntensity = 1;
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    float fogDensity = 0.01f;
    Handle<Light> sun;
};
// Built on first call, so it is ready even for callers running during static initialisation.
Settings& S() {
    static Settings s;
    return s;
}
} // namespace

Light::Light(const Light& o)
    : Component(o), EnabledList<Light>(o), type_(o.type_), color_(o.color_), intensity_(o.intensity_),
      range_(o.range_), spotAngle_(o.spotAngle_), shadows_(o.shadows_), shadowStrength_(o.shadowStrength_),
      cullingMask_(o.cullingMask_) {}

// A light on no object has no transform to ask, so it gets the default forward axis.
Vec3 Light::direction() const {
    return gameObject() ? transform()->forward() : Vec3::Forward();
}

const std::vector<Light*>& Light::ActiveLights() {
    return Items();
}

void Light::OnEnable() {
    Enlist(this);
}

void Light::OnDisable() {
    Unlist();
}

Color RenderSettings::ambientLight() {
    return S().ambient;
}
void RenderSettings::SetAmbientLight(const Color& c) {
    S().ambient = c;
}
float RenderSettings::ambientIntensity() {
    return S().ambientIntensity;
}
void RenderSettings::SetAmbientIntensity(float i) {
    S().ambientIntensity = i < 0 ? 0 : i;
}
bool RenderSettings::fog() {
    return S().fog;
}
void RenderSettings::SetFog(bool on) {
    S().fog = on;
}
Color RenderSettings::fogColor() {
    return S().fogColor;
}
void RenderSettings::SetFogColor(const Color& c) {
    S().fogColor = c;
}
float RenderSettings::fogDensity() {
    return S().fogDensity;
}
void RenderSettings::SetFogDensity(float d) {
    S().fogDensity = d < 0 ? 0 : d;
}

Light* RenderSettings::sun() {
    // The chosen light wins whatever its type, intensity or enabled state.
    if (Light* l = S().sun.get()) return l;
    Light* best = nullptr;
    // The strict comparison keeps the earlier light on a tie: intensities 1, 2, 2 pick the second.
    for (Light* l : Light::ActiveLights())
        if (l->type() == LightType::Directional && (!best || l->intensity() > best->intensity())) best = l;
    return best;
}

void RenderSettings::SetSun(Light* light) {
    S().sun.Reset(light);
}

void RenderSettings::Reset() {
    // Also forgets the chosen sun.
    S() = Settings{};
}

} // namespace eng
