#pragma once
// Drawable UI elements: the Graphic base, Image (sprites, nine-slice, fills),
// Text, and the two clippers (Mask, RectMask2D). Drawing is the window back
// end's job; these hold what it needs and build the image geometry.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.h"
#include "platform/ui/layout.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_behaviour.h"

namespace eng::ui {

class Canvas;

// Lets a component on a graphic's object or above it refuse pointer hits.
class ICanvasRaycastFilter {
public:
    virtual ~ICanvasRaycastFilter() = default;
    virtual bool IsRaycastLocationValid(Vec2 screen) const = 0;
};

class Graphic : public UIBehaviour {
public:
    Graphic() = default;
    Graphic(const Graphic& o)
        : UIBehaviour(o), color_(o.color_), tint_(o.tint_), raycastTarget_(o.raycastTarget_) {}

    const Color& color() const { return color_; }
    void SetColor(const Color& c) { color_ = c; }
    float alpha() const { return color_.a; }
    void SetAlpha(float a) { color_.a = a; }
    bool raycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool v) { raycastTarget_ = v; }
    // Multiplies the colour when drawn; selectables tint their target graphic with it.
    const Color& tint() const { return tint_; }
    void SetTint(const Color& c) { tint_ = c; }

    Kind uiKind() const override { return Kind::Graphic; }
    RectTransform* rectTransform() const { return GetRect(this); }
    Canvas* canvas() const;
    // Colour times tint, with the canvas groups' alpha applied: what is drawn.
    Color finalColor() const;
    // Whether a pointer at this screen point hits the element itself (its rect,
    // then the raycast filters on it and above: masks, custom filters).
    // Activity, raycastTarget and canvas groups are the event system's checks.
    bool Raycast(Vec2 screen) const;
    // The same with the canvas's ray through that point already made; the hit point in world space.
    bool Raycast(const Ray& ray, Vec2 screen, Vec3* world = nullptr) const;
    // The same on a known rect transform (the graphic's own).
    bool Raycast(const RectTransform& rt, const Ray& ray, Vec2 screen, Vec3* world) const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    // Preferred sizes changed: layout around the element rebuilds.
    void SetLayoutDirty() const;

private:
    Color color_ = Color::White();
    Color tint_ = Color::White();
    bool raycastTarget_ = true;
};

// Pixel size and nine-slice borders (left, bottom, right, top) of a sprite by name.
struct SpriteInfo {
    Vec2 size;
    Vec4 border;
};

// The sprites the game knows about; the asset loader or tests fill it.
class SpriteTable {
public:
    static void Set(const std::string& name, const SpriteInfo& info);
    static std::optional<SpriteInfo> Find(const std::string& name);
    static void Remove(const std::string& name);
    static void Clear();
};

struct UIVertex {
    Vec2 position; // local rect space
    Vec2 uv;       // 0..1 across the sprite
    Color color;
};

struct UIMesh {
    std::vector<UIVertex> vertices;
    std::vector<uint32_t> indices; // triangles
    float Area() const;            // summed triangle area, for checks
};

class Image : public Graphic, public ILayoutElement {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
    // Fill origins by method.
    enum class OriginHorizontal { Left, Right };
    enum class OriginVertical { Bottom, Top };
    enum class Origin90 { BottomLeft, TopLeft, TopRight, BottomRight };
    enum class Origin180 { Bottom, Left, Top, Right };
    enum class Origin360 { Bottom, Right, Top, Left };

    ENG_CLONEABLE(Image)

    const std::string& sprite() const { return sprite_; }
    void SetSprite(const std::string& name);
    Type type() const { return type_; }
    void SetType(Type t) { type_ = t; }
    bool preserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool v) { preserveAspect_ = v; }
    bool fillCenter() const { return fillCenter_; }
    void SetFillCenter(bool v) { fillCenter_ = v; }
    float pixelsPerUnitMultiplier() const { return ppuMultiplier_; }
    void SetPixelsPerUnitMultiplier(float v) { ppuMultiplier_ = v > 0.01f ? v : 0.01f; }

    FillMethod fillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod m);
    // The origin as the index of the enum that belongs to the fill method.
    int fillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(int origin);
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float v) { fillAmount_ = Clamp01(std::isnan(v) ? 0.0f : v); }
    bool fillClockwise() const { return fillClockwise_; }
    void SetFillClockwise(bool v) { fillClockwise_ = v; }

    // The sprite's entry in the sprite table, if any.
    std::optional<SpriteInfo> spriteInfo() const;
    // Sizes the rect to the sprite's pixel size (false when the sprite is unknown), or to `size`.
    bool SetNativeSize();
    void SetNativeSize(Vec2 size);

    // Where the picture sits inside the rect (local space): the whole rect, or
    // with preserveAspect the largest sprite-shaped rect placed by the pivot.
    Rect DrawRect() const;
    // Nine-slice borders in local units after scaling to fit the rect.
    Vec4 ScaledBorders() const;
    // Triangles of the picture in local rect space.
    UIMesh BuildMesh() const;

    LayoutSizes GetLayoutSizes(int axis) const override;

private:
    std::string sprite_;
    Type type_ = Type::Simple;
    bool preserveAspect_ = false;
    bool fillCenter_ = true;
    float ppuMultiplier_ = 1.0f;
    FillMethod fillMethod_ = FillMethod::Radial360;
    int fillOrigin_ = 0;
    float fillAmount_ = 1.0f;
    bool fillClockwise_ = true;
};

class Text : public Graphic, public ILayoutElement {
public:
    // Width of one line of text at a font size, without character spacing.
    using Measurer = std::function<float(std::string_view line, float fontSize)>;
    // The back end plugs in its font; the stand-in gives every character 0.55 em.
    static void SetMeasurer(Measurer m);
    static float MeasureLine(std::string_view line, float fontSize, float characterSpacing);

    ENG_CLONEABLE(Text)

    const std::string& text() const { return text_; }
    void SetText(const std::string& s);
    int fontSize() const { return fontSize_; }
    void SetFontSize(int s);
    TextAnchor alignment() const { return alignment_; }
    void SetAlignment(TextAnchor a) { alignment_ = a; }
    float characterSpacing() const { return characterSpacing_; }
    void SetCharacterSpacing(float s);
    float lineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float s);
    bool wrap() const { return wrap_; }
    void SetWrap(bool w);
    // Best fit shrinks (or grows) the font within [min, max] to fit the rect.
    bool bestFit() const { return bestFit_; }
    void SetBestFit(bool b);
    int minSize() const { return minSize_; }
    int maxSize() const { return maxSize_; }
    void SetBestFitRange(int minSize, int maxSize);

    // The size drawn: fontSize, or the best fit for the current rect.
    int resolvedFontSize() const;
    // Lines after explicit breaks and, with wrap, word wrapping at `width`.
    std::vector<std::string> Lines(float fontSize, float width) const;
    // Width and height of the laid-out text.
    Vec2 Measure(float fontSize, float width) const;

    LayoutSizes GetLayoutSizes(int axis) const override;

private:
    std::string text_;
    int fontSize_ = 14;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    float characterSpacing_ = 0;
    float lineSpacing_ = 1.0f;
    bool wrap_ = true;
    bool bestFit_ = false;
    int minSize_ = 10;
    int maxSize_ = 40;
};

// Clips the subtree below to this rect, for drawing and for pointer hits.
class Mask : public UIBehaviour, public ICanvasRaycastFilter {
public:
    ENG_CLONEABLE(Mask)
    Kind uiKind() const override { return Kind::Mask; }
    // Whether the graphic on the mask object is drawn itself.
    bool showMaskGraphic() const { return showMaskGraphic_; }
    void SetShowMaskGraphic(bool v) { showMaskGraphic_ = v; }
    // Screen-pixel clip rect of this mask.
    virtual Rect ClipRect() const;
    bool IsRaycastLocationValid(Vec2 screen) const override;

private:
    bool showMaskGraphic_ = true;
};

// A rect clipper that needs no graphic; padding shrinks the clip (left, bottom, right, top).
class RectMask2D : public UIBehaviour, public ICanvasRaycastFilter {
public:
    ENG_CLONEABLE(RectMask2D)
    Kind uiKind() const override { return Kind::RectMask2D; }
    const Vec4& padding() const { return padding_; }
    void SetPadding(const Vec4& p) { padding_ = p; }
    Rect ClipRect() const;
    bool IsRaycastLocationValid(Vec2 screen) const override;

private:
    Vec4 padding_;
};

// The intersection of the screen clip rects of the enabled, active masks on
// `go` and above; false when nothing clips.
bool ClipRectFor(const GameObject* go, Rect& clip);

} // namespace eng::ui
