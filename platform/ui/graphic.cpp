/*
 * Builds image meshes, wraps and measures text, and works out where masks clip drawing and block
 * hits. Image and Text compute their results on demand from the current rect, sprite entry and
 * settings, so a mesh reflects the state at the moment BuildMesh runs. Text and sprite setters
 * here that alter the preferred size mark the layout dirty, and GetLayoutSizes supplies the new
 * numbers. Sprite entries and the text measurer are global to the process and shared by every
 * image and text. Hit tests and clipping both climb the parent chain, so an ancestor's mask limits
 * everything below it.
 */
#include "platform/ui/graphic.h"

#include <cmath>
#include <unordered_map>

#include "platform/ui/canvas.h"
#include "platform/ui/utf8.h"

namespace eng::ui {

// ---------------------------------------------------------------- Graphic

Canvas* Graphic::canvas() const {
    return gameObject()->GetComponentInParent<Canvas>(true);
}

Color Graphic::finalColor() const {
    Color c = color_ * tint_;
    c.a *= CanvasGroup::AlphaOf(gameObject());
    return c;
}

// Without a canvas the screen point is taken as world x and y, and the ray starts far back at z =
// -1e6 so that elements at ordinary depths lie in front of it.
bool Graphic::Raycast(Vec2 screen) const {
    Canvas* cv = canvas();
    return Raycast(cv ? cv->ScreenPointToRay(screen) : Ray{Vec3(screen, -1e6f), Vec3::Forward()}, screen);
}

bool Graphic::Raycast(const Ray& ray, Vec2 screen, Vec3* world) const {
    RectTransform* rt = rectTransform();
    return rt && Raycast(*rt, ray, screen, world);
}

// The cheap rect test comes first; after it, one refusing filter is enough to reject the hit. The
// walk starts at the element itself, so a filter on its own object counts as much as one on an
// ancestor. Disabled and destroyed filters have no say.
bool Graphic::Raycast(const RectTransform& rt, const Ray& ray, Vec2 screen, Vec3* world) const {
    if (!rt.RaycastRect(ray, nullptr, world)) return false;
    for (const Transform* t = &rt; t; t = t->parent())
        for (const auto& comp : t->gameObject()->components()) {
            auto* f = dynamic_cast<const ICanvasRaycastFilter*>(comp.get());
            if (!f || comp->destroyed() || !comp->enabled()) continue;
            if (!f->IsRaycastLocationValid(screen)) return false;
        }
    return true;
}

void Graphic::SetLayoutDirty() const {
    LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void Graphic::OnEnable() {
    SetLayoutDirty();
}
void Graphic::OnDisable() {
    SetLayoutDirty();
}

// ---------------------------------------------------------------- SpriteTable

namespace {
// Being a function-local static, the table is built on first use, so sprites can be registered
// from static initialisers elsewhere without depending on their order.
std::unordered_map<std::string, SpriteInfo>& Sprites() {
    static std::unordered_map<std::string, SpriteInfo> table;
    return table;
}
} // namespace

// Replaces an existing entry of the same name. Images keep the name and look it up on each use, so
// their next mesh uses the new data.
void SpriteTable::Set(const std::string& name, const SpriteInfo& info) {
    Sprites()[name] = info;
}
std::optional<SpriteInfo> SpriteTable::Find(const std::string& name) {
    auto it = Sprites().find(name);
    if (it == Sprites().end()) return std::nullopt;
    return it->second;
}
void SpriteTable::Remove(const std::string& name) {
    Sprites().erase(name);
}
void SpriteTable::Clear() {
    Sprites().clear();
}

// ---------------------------------------------------------------- UIMesh

float UIMesh::Area() const {
    float a = 0;
    // Written as i + 2 < size because size() - 2 would wrap around on an empty list; one or two
    // leftover indices are ignored.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        Vec2 p0 = vertices[indices[i]].position, p1 = vertices[indices[i + 1]].position;
        Vec2 p2 = vertices[indices[i + 2]].position;
        a += std::fabs((p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y)) * 0.5f;
    }
    return a;
}

// ---------------------------------------------------------------- Image

namespace {

int OriginCount(Image::FillMethod m) {
    return m == Image::FillMethod::Horizontal || m == Image::FillMethod::Vertical ? 2 : 4;
}

// Appends to a mesh it does not own, so the mesh must outlive the builder. Every vertex gets the
// same colour.
struct MeshBuilder {
    UIMesh& mesh;
    Rect area; // the picture's rect, for uvs
    Color color;

    // Takes the uv from the position inside the full picture rect, so partial shapes crop the
    // picture instead of squeezing it. An axis of zero size gets uv 0 rather than a division by
    // zero.
    uint32_t Vertex(Vec2 p) {
        Vec2 uv{area.width != 0 ? (p.x - area.x) / area.width : 0,
                area.height != 0 ? (p.y - area.y) / area.height : 0};
        mesh.vertices.push_back({p, uv, color});
        return uint32_t(mesh.vertices.size() - 1);
    }
    void Quad(Vec2 mn, Vec2 mx, Vec2 uvMin, Vec2 uvMax) {
        auto base = uint32_t(mesh.vertices.size());
        mesh.vertices.push_back({mn, uvMin, color});
        mesh.vertices.push_back({{mn.x, mx.y}, {uvMin.x, uvMax.y}, color});
        mesh.vertices.push_back({mx, uvMax, color});
        mesh.vertices.push_back({{mx.x, mn.y}, {uvMax.x, uvMin.y}, color});
        // Corners run bottom-left, top-left, top-right, bottom-right, which makes two clockwise
        // triangles sharing the diagonal.
        for (uint32_t i : {0u, 1u, 2u, 2u, 3u, 0u})
            mesh.indices.push_back(base + i);
    }
    void Quad(Vec2 mn, Vec2 mx) {
        Vertex(mn);
        Vertex({mn.x, mx.y});
        Vertex(mx);
        Vertex({mx.x, mn.y});
        auto base = uint32_t(mesh.vertices.size() - 4);
        for (uint32_t i : {0u, 1u, 2u, 2u, 3u, 0u})
            mesh.indices.push_back(base + i);
    }
};

// Distance from `c` along the unit direction `d` to the border of `r`.
float ToBorder(const Rect& r, Vec2 c, Vec2 d) {
    // The nearest side the ray heads for wins: from the centre of a 10 x 10 rect along (0.6, 0.8)
    // the sides are 8.33 and 6.25 away, so the result is 6.25.
    float t = std::numeric_limits<float>::infinity();
    // The 1e-6 limit matters when `c` lies on a side. The cosine of 90 degrees is a tiny non-zero
    // float, and without the limit a ray running along that side would stop at distance 0.
    if (d.x > 1e-6f) t = std::min(t, (r.xMax() - c.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, (r.xMin() - c.x) / d.x);
    if (d.y > 1e-6f) t = std::min(t, (r.yMax() - c.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, (r.yMin() - c.y) / d.y);
    return std::isfinite(t) ? std::max(t, 0.0f) : 0.0f;
}

Vec2 Dir(float deg) {
    return {std::cos(deg * kDeg2Rad), std::sin(deg * kDeg2Rad)};
}

// Angles are in degrees, counter-clockwise from +x, and `sign` turns them into progress along the
// sweep. `origin` indexes four-entry tables unchecked, so it must be 0 to 3. Example: a 100 x 100
// rect, Radial360 from the top, clockwise, amount 0.25: start is 90 and end is 90, the top-right
// corner lies at 45, and the fan of two triangles covers the top-right quarter.
void RadialFill(MeshBuilder& b, const Rect& r, Image::FillMethod method, int origin, float amount,
                bool clockwise) {
    Vec2 c;
    float start = 0, sweep = 360;
    float sign = clockwise ? -1.0f : 1.0f;
    if (method == Image::FillMethod::Radial360) {
        static const float outward[4] = {-90, 0, 90, 180}; // Bottom, Right, Top, Left
        c = r.center();
        start = outward[origin];
    } else if (method == Image::FillMethod::Radial180) {
        static const float outward[4] = {-90, 180, 90, 0}; // Bottom, Left, Top, Right
        const Vec2 centres[4] = {{r.center().x, r.yMin()},
                                 {r.xMin(), r.center().y},
                                 {r.center().x, r.yMax()},
                                 {r.xMax(), r.center().y}};
        c = centres[origin];
        sweep = 180;
        // The centre sits on a side, so the sweep starts along that side, a quarter turn from the
        // outward direction. Bottom, clockwise: -90 - 90 = -180, which points left, then up and
        // over to the right.
        start = outward[origin] + sign * 90;
    } else {
        static const float inward[4] = {45, -45, -135, 135}; // BottomLeft, TopLeft, TopRight, BottomRight
        const Vec2 corners[4] = {
            {r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
        c = corners[origin];
        sweep = 90;
        // Starts on one of the two sides meeting at the corner, 45 degrees before the inward
        // diagonal. BottomLeft, clockwise: 45 + 45 = 90, so it sweeps from straight up down to 0.
        start = inward[origin] - sign * 45;
    }
    float end = amount * sweep;
    if (end <= 0) return;

    // The wedge: centre, border point at the start, the rect corners inside the sweep, border point at the
    // end.
    struct Pt {
        float at;
        Vec2 p;
    };
    std::vector<Pt> pts;
    const Vec2 rc[4] = {
        {r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
    for (Vec2 k : rc) {
        Vec2 v = k - c;
        // In Radial90 the centre is itself a corner and has no direction from itself.
        if (v.Length() < 1e-5f) continue;
        float phi = std::atan2(v.y, v.x) * kRad2Deg;
        // Degrees travelled from the start to this corner, brought into 0 to 360; fmod keeps the
        // sign of its input, hence the correction below.
        float at = std::fmod((phi - start) * sign, 360.0f);
        if (at < 0) at += 360.0f;
        // Corners that coincide with the start or end point are dropped, since those points are
        // added separately and would give triangles without area.
        if (at > 1e-3f && at < end - 1e-3f) pts.push_back({at, k});
    }
    // The corners come in a fixed order, but the fan needs them in sweep order or its triangles
    // would overlap.
    std::sort(pts.begin(), pts.end(), [](const Pt& a, const Pt& b2) { return a.at < b2.at; });
    Vec2 d0 = Dir(start), d1 = Dir(start + sign * end);
    pts.insert(pts.begin(), {0, c + d0 * ToBorder(r, c, d0)});
    pts.push_back({end, c + d1 * ToBorder(r, c, d1)});
    uint32_t centre = b.Vertex(c);
    uint32_t prev = b.Vertex(pts[0].p);
    for (size_t i = 1; i < pts.size(); ++i) {
        uint32_t cur = b.Vertex(pts[i].p);
        b.mesh.indices.insert(b.mesh.indices.end(), {centre, prev, cur});
        prev = cur;
    }
}

} // namespace

void Image::SetSprite(const std::string& name) {
    if (name == sprite_) return;
    sprite_ = name;
    SetLayoutDirty();
}

// The straight methods have two origins and the radial ones four, so origin 3 becomes 1 on a
// change to Horizontal.
void Image::SetFillMethod(FillMethod m) {
    fillMethod_ = m;
    fillOrigin_ = std::min(fillOrigin_, OriginCount(m) - 1);
}

void Image::SetFillOrigin(int origin) {
    int n = OriginCount(fillMethod_);
    // Wraps in both directions: with four origins 5 becomes 1, and -1 becomes 3. The second modulo
    // is needed because % keeps a negative sign.
    fillOrigin_ = ((origin % n) + n) % n;
}

std::optional<SpriteInfo> Image::spriteInfo() const {
    if (sprite_.empty()) return std::nullopt;
    return SpriteTable::Find(sprite_);
}

bool Image::SetNativeSize() {
    auto info = spriteInfo();
    if (!info) return false;
    SetNativeSize(info->size);
    return true;
}

void Image::SetNativeSize(Vec2 size) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    // The anchors are brought together first so that the size delta is the whole size and not an
    // addition to a stretched span.
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta(size);
}

Rect Image::DrawRect() const {
    RectTransform* rt = rectTransform();
    if (!rt) return {};
    Rect r = rt->rect();
    if (!preserveAspect_ || type_ == Type::Sliced) return r;
    auto info = spriteInfo();
    if (!info || info->size.x <= 0 || info->size.y <= 0 || r.width <= 0 || r.height <= 0) return r;
    float spriteRatio = info->size.x / info->size.y;
    float rectRatio = r.width / r.height;
    Vec2 pivot = rt->pivot();
    if (spriteRatio > rectRatio) {
        float h = r.width / spriteRatio;
        r.y += (r.height - h) * pivot.y;
        r.height = h;
    } else {
        float w = r.height * spriteRatio;
        r.x += (r.width - w) * pivot.x;
        r.width = w;
    }
    return r;
}

// Borders are left, bottom, right, top. When two opposite ones exceed the rect they shrink by the
// same factor, so they meet without crossing: 30 + 30 on a width of 40 gives 20 each.
Vec4 Image::ScaledBorders() const {
    auto info = spriteInfo();
    RectTransform* rt = rectTransform();
    if (!info || !rt) return {};
    Vec4 b = info->border * (1.0f / ppuMultiplier_);
    Vec2 size = rt->size();
    float sx = b.x + b.z > size.x && b.x + b.z > 0 ? std::max(size.x, 0.0f) / (b.x + b.z) : 1.0f;
    float sy = b.y + b.w > size.y && b.y + b.w > 0 ? std::max(size.y, 0.0f) / (b.y + b.w) : 1.0f;
    return {b.x * sx, b.y * sy, b.z * sx, b.w * sy};
}

UIMesh Image::BuildMesh() const {
    UIMesh mesh;
    Rect r = DrawRect();
    MeshBuilder b{mesh, r, finalColor()};
    Vec2 mn{r.xMin(), r.yMin()}, mx{r.xMax(), r.yMax()};
    auto info = spriteInfo();

    if (type_ == Type::Sliced && info && info->size.x > 0 && info->size.y > 0) {
        Vec4 bd = ScaledBorders();
        // The uvs use the unscaled border, so a shrunken corner still shows its whole part of the
        // picture. A border of 10 on a sprite 100 wide puts the cuts at 0.1 and, from the far
        // side, 0.9.
        Vec4 uvb{info->border.x / info->size.x, info->border.y / info->size.y, info->border.z / info->size.x,
                 info->border.w / info->size.y};
        const float xs[4] = {mn.x, mn.x + bd.x, mx.x - bd.z, mx.x};
        const float ys[4] = {mn.y, mn.y + bd.y, mx.y - bd.w, mx.y};
        const float us[4] = {0, uvb.x, 1 - uvb.z, 1};
        const float vs[4] = {0, uvb.y, 1 - uvb.w, 1};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                if (i == 1 && j == 1 && !fillCenter_) continue;
                // A missing border, or borders that fill the rect, leave columns or rows without
                // size; these add no quads.
                if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
                b.Quad({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]}, {us[i + 1], vs[j + 1]});
            }
        return mesh;
    }
    // A sliced image without usable sprite data also ends up here and is drawn as one plain quad.
    if (type_ != Type::Filled) {
        b.Quad(mn, mx, {0, 0}, {1, 1});
        return mesh;
    }
    float a = fillAmount_;
    if (a <= 0) return mesh;
    switch (fillMethod_) {
    case FillMethod::Horizontal:
        // Origin 0 grows from the left (below, from the bottom), the other from the opposite side.
        // At amount 0.25 a rect 200 wide draws its first 50 units with uvs 0 to 0.25.
        if (fillOrigin_ == 0)
            mx.x = mn.x + r.width * a;
        else
            mn.x = mx.x - r.width * a;
        b.Quad(mn, mx);
        break;
    case FillMethod::Vertical:
        if (fillOrigin_ == 0)
            mx.y = mn.y + r.height * a;
        else
            mn.y = mx.y - r.height * a;
        b.Quad(mn, mx);
        break;
    default:
        RadialFill(b, r, fillMethod_, fillOrigin_, a, fillClockwise_);
        break;
    }
    return mesh;
}

LayoutSizes Image::GetLayoutSizes(int axis) const {
    auto info = spriteInfo();
    if (!info) return {0, 0, -1};
    float pref;
    // A sliced sprite asks just for its borders, as its centre can stretch from nothing. The
    // borders are not shrunk to the current rect here, so the preferred size does not depend on
    // the size layout last gave.
    if (type_ == Type::Sliced) {
        Vec4 b = info->border * (1.0f / ppuMultiplier_);
        pref = axis == 0 ? b.x + b.z : b.y + b.w;
    } else {
        pref = axis == 0 ? info->size.x : info->size.y;
    }
    return {0, pref, -1};
}

// ---------------------------------------------------------------- Text

namespace {
Text::Measurer& TextMeasurer() {
    static Text::Measurer m;
    return m;
}
} // namespace

// Marks no text dirty, so install the measurer before text is laid out.
void Text::SetMeasurer(Measurer m) {
    TextMeasurer() = std::move(m);
}

// Spacing goes between characters, not after the last. Without a measurer a character counts as
// 0.55 of the font size: four characters at size 20 with spacing 2 are 44 + 6 = 50.
float Text::MeasureLine(std::string_view line, float fontSize, float characterSpacing) {
    size_t n = utf8::Length(line);
    if (n == 0) return 0;
    float w = TextMeasurer() ? TextMeasurer()(line, fontSize) : float(n) * 0.55f * fontSize;
    return w + characterSpacing * float(n - 1);
}

void Text::SetText(const std::string& s) {
    if (s == text_) return;
    text_ = s;
    SetLayoutDirty();
}

void Text::SetFontSize(int s) {
    s = std::clamp(s, 0, 1000);
    if (s == fontSize_) return;
    fontSize_ = s;
    SetLayoutDirty();
}

void Text::SetCharacterSpacing(float s) {
    // A NaN would make every width comparison in Lines and the best-fit search fail, so non-finite
    // values fall back to no extra spacing.
    characterSpacing_ = std::isfinite(s) ? s : 0.0f;
    SetLayoutDirty();
}

void Text::SetLineSpacing(float s) {
    lineSpacing_ = std::isfinite(s) ? s : 1.0f;
    SetLayoutDirty();
}

void Text::SetWrap(bool w) {
    wrap_ = w;
    SetLayoutDirty();
}

// Needs no layout pass: GetLayoutSizes works from the set font size, not from the fitted one.
void Text::SetBestFit(bool b) {
    bestFit_ = b;
}

void Text::SetBestFitRange(int minSize, int maxSize) {
    minSize = std::clamp(minSize, 0, 1000);
    maxSize = std::clamp(maxSize, 0, 1000);
    // The search in resolvedFontSize needs the lower bound first.
    if (minSize > maxSize) std::swap(minSize, maxSize);
    minSize_ = minSize;
    maxSize_ = maxSize;
}

// Splits at newlines, then fills lines greedily word by word. Empty text has no lines, while a
// trailing newline adds an empty one. With 11 pixels a character and a width of 60, "ab abcdefgh"
// gives "ab", "abcde" and "fgh".
std::vector<std::string> Text::Lines(float fontSize, float width) const {
    std::vector<std::string> out;
    if (text_.empty()) return out;
    auto fits = [&](std::string_view s) {
        // The slack absorbs float rounding, so text in a box of exactly its measured width does
        // not wrap.
        return MeasureLine(s, fontSize, characterSpacing_) <= width + 1e-3f;
    };
    size_t begin = 0;
    while (begin <= text_.size()) {
        size_t nl = text_.find('\n', begin);
        std::string_view para(text_.data() + begin, (nl == std::string::npos ? text_.size() : nl) - begin);
        // Written as !(width > 0) so that a NaN width, like zero or a negative one, turns wrapping
        // off.
        if (!wrap_ || !(width > 0) || fits(para)) {
            out.emplace_back(para);
        } else {
            std::string cur;
            size_t i = 0;
            while (i <= para.size()) {
                size_t sp = para.find(' ', i);
                std::string_view word = para.substr(i, (sp == std::string_view::npos ? para.size() : sp) - i);
                // The space is added back only between words, so leading spaces vanish in a
                // wrapped paragraph, while double spaces inside a line survive.
                std::string candidate = cur.empty() ? std::string(word) : cur + " " + std::string(word);
                if (fits(candidate)) {
                    cur = std::move(candidate);
                } else {
                    if (!cur.empty()) out.push_back(cur);
                    cur.clear();
                    // A word wider than the line breaks between characters.
                    for (size_t k = 0; k < word.size(); k += utf8::CharLength(word, k)) {
                        std::string_view ch = word.substr(k, utf8::CharLength(word, k));
                        std::string next = cur + std::string(ch);
                        // A line takes at least one character even if that is too wide, which
                        // avoids empty lines in a very narrow box.
                        if (!cur.empty() && !fits(next)) {
                            out.push_back(cur);
                            cur = std::string(ch);
                        } else {
                            cur = std::move(next);
                        }
                    }
                }
                if (sp == std::string_view::npos) break;
                i = sp + 1;
            }
            out.push_back(cur);
        }
        if (nl == std::string::npos) break;
        begin = nl + 1;
    }
    return out;
}

Vec2 Text::Measure(float fontSize, float width) const {
    auto lines = Lines(fontSize, width);
    if (lines.empty()) return {};
    float w = 0;
    for (auto& l : lines)
        w = std::max(w, MeasureLine(l, fontSize, characterSpacing_));
    return {w, float(lines.size()) * fontSize * lineSpacing_};
}

// Binary search for the largest size in the range that fits, relying on smaller sizes fitting
// whenever a larger one does. It wraps the whole text again at each step and keeps no result.
int Text::resolvedFontSize() const {
    if (!bestFit_) return fontSize_;
    RectTransform* rt = rectTransform();
    if (!rt) return fontSize_;
    Vec2 box = rt->size();
    auto fitsAt = [&](int s) {
        Vec2 m = Measure(float(s), box.x);
        return m.x <= box.x + 1e-3f && m.y <= box.y + 1e-3f;
    };
    int lo = minSize_, hi = maxSize_;
    // When even the smallest size overflows, it is used anyway.
    if (!fitsAt(lo)) return lo;
    while (lo < hi) {
        // Rounds up, because with hi = lo + 1 a midpoint rounded down would stay at lo and never
        // finish. For 10 to 40 with 23 as the answer, it tries 25, 17, 21, 23 and 24.
        int mid = lo + (hi - lo + 1) / 2;
        if (fitsAt(mid))
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

// The preferred width is that of the unwrapped paragraphs. The height depends on the rect's
// current width when wrapping, so layout must settle the width before it asks for axis 1.
LayoutSizes Text::GetLayoutSizes(int axis) const {
    float fs = float(fontSize_);
    if (axis == 0) return {0, Measure(fs, std::numeric_limits<float>::infinity()).x, -1};
    RectTransform* rt = rectTransform();
    float width = rt && wrap_ ? rt->size().x : std::numeric_limits<float>::infinity();
    return {0, Measure(fs, width).y, -1};
}

// ---------------------------------------------------------------- masks

Rect Mask::ClipRect() const {
    RectTransform* rt = GetRect(this);
    return rt ? rt->ScreenRect() : Rect{};
}

bool Mask::IsRaycastLocationValid(Vec2 screen) const {
    RectTransform* rt = GetRect(this);
    return !rt || rt->ContainsScreenPoint(screen);
}

namespace {
// Padding is left, bottom, right, top, and positive values shrink: a width of 100 with 10 left and
// 20 right becomes 70.
Rect Shrunk(const Rect& r, const Vec4& p) {
    return {r.x + p.x, r.y + p.y, r.width - p.x - p.z, r.height - p.y - p.w};
}
} // namespace

// Gives the upright bounding box of the padded rect on screen. All four corners are needed, since
// under rotation two opposite ones may not reach the box's edges. Without a canvas, world
// coordinates serve as screen coordinates.
Rect RectMask2D::ClipRect() const {
    RectTransform* rt = GetRect(this);
    if (!rt) return {};
    Rect r = Shrunk(rt->rect(), padding_);
    Canvas* cv = rt->canvas();
    const Mat4& m = rt->localToWorldMatrix();
    Vec3 pts[4] = {
        {r.xMin(), r.yMin(), 0}, {r.xMin(), r.yMax(), 0}, {r.xMax(), r.yMax(), 0}, {r.xMax(), r.yMin(), 0}};
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (auto& p : pts) {
        Vec3 w = m.MultiplyPoint3x4(p);
        Vec3 s = cv ? cv->WorldToScreen(w) : w;
        x0 = std::min(x0, s.x);
        y0 = std::min(y0, s.y);
        x1 = std::max(x1, s.x);
        y1 = std::max(y1, s.y);
    }
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Tests in the rect's own space, so a rotated mask is matched exactly, not by the larger box of
// ClipRect. Points in the padding are rejected.
bool RectMask2D::IsRaycastLocationValid(Vec2 screen) const {
    RectTransform* rt = GetRect(this);
    if (!rt) return true;
    Vec2 local;
    if (!rt->ScreenPointToLocal(screen, local)) return false;
    Rect r = Shrunk(rt->rect(), padding_);
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

// Intersects the masks on the object and its ancestors, starting from infinite bounds. Without an
// enabled mask it returns false and leaves `clip` untouched.
bool ClipRectFor(const GameObject* go, Rect& clip) {
    bool any = false;
    float x0 = -INFINITY, y0 = -INFINITY, x1 = INFINITY, y1 = INFINITY;
    auto add = [&](const Rect& r) {
        any = true;
        x0 = std::max(x0, r.xMin());
        y0 = std::max(y0, r.yMin());
        x1 = std::min(x1, r.xMax());
        y1 = std::min(y1, r.yMax());
    };
    for (const Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
        for (Mask* m : t->gameObject()->GetComponents<Mask>())
            if (m->enabled()) add(m->ClipRect());
        for (RectMask2D* m : t->gameObject()->GetComponents<RectMask2D>())
            if (m->enabled()) add(m->ClipRect());
    }
    // Masks spanning 0 to 100 and 60 to 150 leave 60 to 100. Masks that do not overlap give a rect
    // of size zero and still return true, meaning that nothing shows, not that clipping is off.
    if (any) clip = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    return any;
}

} // namespace eng::ui
