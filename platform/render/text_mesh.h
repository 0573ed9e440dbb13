#pragma once
// Text drawn in the world (weight read-outs, timers, labels on baskets), and
// flat sprites. Both are renderers: they share visibility, sorting and the
// active list with mesh renderers.

#include <string>

#include "platform/core/text_anchor.h"
#include "platform/render/mesh_renderer.h"

namespace eng {

enum class TextAlignment { Left, Center, Right };

class TextMesh : public Renderer {
public:
    TextMesh() = default;
    explicit TextMesh(std::string text) : text_(std::move(text)) {}
    ENG_CLONEABLE(TextMesh)

    const std::string& text() const { return text_; } // UTF-8, "\n" breaks lines
    void SetText(std::string t) { text_ = std::move(t); }
    float fontSize() const { return fontSize_; }
    void SetFontSize(float s) { fontSize_ = s < 0 ? 0 : s; }
    // World height of one line = fontSize * characterSize / 10.
    float characterSize() const { return characterSize_; }
    void SetCharacterSize(float s) { characterSize_ = s < 0 ? 0 : s; }
    const Color& color() const { return color_; }
    void SetColor(const Color& c) { color_ = c; }
    TextAnchor anchor() const { return anchor_; }
    void SetAnchor(TextAnchor a) { anchor_ = a; }
    TextAlignment alignment() const { return alignment_; }
    void SetAlignment(TextAlignment a) { alignment_ = a; }
    float lineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float s) { lineSpacing_ = s; }
    // Extra space between characters, in character widths.
    float characterSpacing() const { return characterSpacing_; }
    void SetCharacterSpacing(float s) { characterSpacing_ = s; }
    const std::string& font() const { return font_; }
    void SetFont(std::string f) { font_ = std::move(f); }
    // Turn towards the camera when drawn.
    bool faceCamera() const { return faceCamera_; }
    void SetFaceCamera(bool on) { faceCamera_ = on; }

    float lineHeight() const { return fontSize_ * characterSize_ * 0.1f; }
    // Estimated from an average glyph of half the line height.
    Bounds localBounds() const override;

private:
    std::string text_;
    float fontSize_ = 13;
    float characterSize_ = 1;
    Color color_ = Color::White();
    TextAnchor anchor_ = TextAnchor::MiddleCenter;
    TextAlignment alignment_ = TextAlignment::Center;
    float lineSpacing_ = 1;
    float characterSpacing_ = 0;
    std::string font_;
    bool faceCamera_ = false;
};

// A textured quad in the object's xy plane, facing -z.
class SpriteRenderer : public Renderer {
public:
    SpriteRenderer() = default;
    explicit SpriteRenderer(std::string sprite) : sprite_(std::move(sprite)) {}
    ENG_CLONEABLE(SpriteRenderer)

    // The sprite by asset name; `texture` when set is drawn instead.
    const std::string& sprite() const { return sprite_; }
    void SetSprite(std::string s) { sprite_ = std::move(s); }
    const TextureRef& texture() const { return texture_; }
    void SetTexture(TextureRef t) { texture_ = std::move(t); }
    const Color& color() const { return color_; }
    void SetColor(const Color& c) { color_ = c; }
    Vec2 size() const { return size_; } // world units
    void SetSize(Vec2 s) { size_ = s; }
    bool flipX() const { return flipX_; }
    void SetFlipX(bool f) { flipX_ = f; }
    bool flipY() const { return flipY_; }
    void SetFlipY(bool f) { flipY_ = f; }

    Bounds localBounds() const override { return Bounds(Vec3::Zero(), {size_.x, size_.y, 0}); }

private:
    std::string sprite_;
    TextureRef texture_;
    Color color_ = Color::White();
    Vec2 size_{1, 1};
    bool flipX_ = false;
    bool flipY_ = false;
};

// Code points in UTF-8 text (stray continuation bytes count as characters).
int Utf8Length(const std::string& s);

} // namespace eng
