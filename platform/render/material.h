#pragma once
// Materials: a colour, textures, float and vector properties by name, a render
// queue and a transparency flag. Renderers hold materials by shared pointer; a
// renderer's `material()` swaps its slot for a private copy on first use, so a
// change made through it never reaches other objects sharing the original.
//
// `version()` grows on every change, so a renderer can cache uploaded state.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace eng {

class Texture2D;

// A texture by asset name, by shared image, or both (the image wins when set).
struct TextureRef {
    std::string name;
    std::shared_ptr<const Texture2D> texture;
    TextureRef() = default;
    TextureRef(std::string n) : name(std::move(n)) {}
    TextureRef(const char* n) : name(n ? n : "") {}
    TextureRef(std::shared_ptr<const Texture2D> t, std::string n = {})
        : name(std::move(n)), texture(std::move(t)) {}
    bool empty() const { return name.empty() && !texture; }
    bool operator==(const TextureRef& o) const { return name == o.name && texture == o.texture; }
};

namespace RenderQueue {
constexpr int Background = 1000;
constexpr int Geometry = 2000;
constexpr int AlphaTest = 2450;
constexpr int Transparent = 3000;
constexpr int Overlay = 4000;
} // namespace RenderQueue

class Material : public Object {
public:
    static constexpr const char* kColor = "_Color";
    static constexpr const char* kMainTex = "_MainTex";
    // A mask whose green mixes the "_DirtColor" over the colour (a floor that is wiped clean).
    static constexpr const char* kDirtMask = "_DirtMask";
    static constexpr const char* kDirtColor = "_DirtColor";

    explicit Material(std::string name = "Material", std::string shader = "Standard");
    Material(const Material& o); // same properties, a new identity
    Material& operator=(const Material&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string n) {
        name_ = std::move(n);
        Touch();
    }
    // Shader name; the renderer picks its program by it ("Standard", "Unlit", ...).
    const std::string& shader() const { return shader_; }
    void SetShader(std::string s) {
        shader_ = std::move(s);
        Touch();
    }

    // Main colour, the "_Color" property.
    Color color() const { return GetColor(kColor); }
    void SetColor(const Color& c) { SetColor(kColor, c); }
    // Main texture, the "_MainTex" property.
    TextureRef mainTexture() const { return GetTexture(kMainTex); }
    void SetMainTexture(TextureRef t) { SetTexture(kMainTex, std::move(t)); }
    Vec2 mainTextureScale() const { return scale_; }
    void SetMainTextureScale(Vec2 s) {
        scale_ = s;
        Touch();
    }
    Vec2 mainTextureOffset() const { return offset_; }
    void SetMainTextureOffset(Vec2 o) {
        offset_ = o;
        Touch();
    }

    // Named properties. A missing one reads as the fallback (white, 0, none).
    bool HasColor(const std::string& prop) const { return colors_.count(prop) != 0; }
    Color GetColor(const std::string& prop) const;
    void SetColor(const std::string& prop, const Color& c) {
        colors_[prop] = c;
        Touch();
    }
    bool HasFloat(const std::string& prop) const { return floats_.count(prop) != 0; }
    float GetFloat(const std::string& prop) const;
    void SetFloat(const std::string& prop, float v) {
        floats_[prop] = v;
        Touch();
    }
    int GetInt(const std::string& prop) const { return static_cast<int>(GetFloat(prop)); }
    void SetInt(const std::string& prop, int v) { SetFloat(prop, static_cast<float>(v)); }
    bool HasVector(const std::string& prop) const { return vectors_.count(prop) != 0; }
    Vec4 GetVector(const std::string& prop) const;
    void SetVector(const std::string& prop, const Vec4& v) {
        vectors_[prop] = v;
        Touch();
    }
    bool HasTexture(const std::string& prop) const;
    TextureRef GetTexture(const std::string& prop) const;
    void SetTexture(const std::string& prop, TextureRef t);
    // Whether the shader would know the property (any kind set on this material).
    bool HasProperty(const std::string& prop) const;

    const std::map<std::string, float>& floats() const { return floats_; }
    const std::map<std::string, Vec4>& vectors() const { return vectors_; }
    const std::map<std::string, Color>& colors() const { return colors_; }
    const std::map<std::string, TextureRef>& textures() const { return textures_; }

    // Draw order: lower queues first; Transparent and above are blended back to front.
    int renderQueue() const { return renderQueue_; }
    void SetRenderQueue(int q) {
        renderQueue_ = q;
        Touch();
    }
    bool transparent() const { return transparent_; }
    // Turning transparency on moves a geometry-queue material to the transparent queue and back.
    void SetTransparent(bool t);
    bool lit() const { return lit_; }
    void SetLit(bool l) {
        lit_ = l;
        Touch();
    }
    bool doubleSided() const { return doubleSided_; }
    void SetDoubleSided(bool d) {
        doubleSided_ = d;
        Touch();
    }

    // Takes every property of `o` (not its name).
    void CopyPropertiesFrom(const Material& o);

    uint64_t version() const { return version_; }

private:
    void Touch() { ++version_; }

    std::string name_;
    std::string shader_;
    std::map<std::string, Color> colors_;
    std::map<std::string, float> floats_;
    std::map<std::string, Vec4> vectors_;
    std::map<std::string, TextureRef> textures_;
    Vec2 scale_{1, 1};
    Vec2 offset_{0, 0};
    int renderQueue_ = RenderQueue::Geometry;
    bool transparent_ = false;
    bool lit_ = true;
    bool doubleSided_ = false;
    uint64_t version_ = 1;
};

using MaterialPtr = std::shared_ptr<Material>;

inline MaterialPtr MakeMaterial(std::string name, const Color& c = Color::White()) {
    auto m = std::make_shared<Material>(std::move(name));
    m->SetColor(c);
    return m;
}

} // namespace eng
