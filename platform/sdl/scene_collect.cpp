/*
 * Turns the live scene into the plain draw lists of a RenderFrame. CollectScene gathers renderers
 * and particles into one list of mesh draws, hands each draw to the cameras that take its layer,
 * and fills in the light. CollectUi turns the canvases' draw commands into UI entries, remembers
 * which camera each belongs to, and then sorts them into camera order. Run CollectScene first on
 * the same fresh frame: the UI sorting pairs the engine's camera list with frame.cameras by index.
 * Label meshes, sprite quads and scratch lists live in statics shared between calls, so collecting
 * belongs on one thread.
 */
#include "platform/sdl/scene_collect.h"

#include <unordered_map>

#include "platform/camera/camera.h"
#include "platform/render/draw_order.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/text_mesh.h"
#include "platform/sdl/text_font.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite_art.h"
#include "platform/ui/ui_draw.h"

namespace eng {

namespace {

// Glyph quads of a 3-D label in its local xy plane, facing -z, one line = lineHeight() high.
MeshPtr BuildTextMesh(const TextMesh& t, const FontAtlas& font) {
    UiText layout;
    // The layout gets no rect, so glyph positions come out relative to the origin, in pixels of a
    // 48-pixel font. They are scaled to world units below.
    layout.text = t.text();
    layout.size = 48;
    layout.wrap = false;
    layout.lineSpacing = t.lineSpacing();
    layout.align = TextAlign(int(t.anchor())); // the anchor point sits at the origin
    std::vector<GlyphQuad> quads = font.Layout(layout);
    auto m = std::make_shared<Mesh>();
    m->name = "Text";
    // World units per layout pixel. If a 48-pixel line were 60 pixels high and the label wanted
    // 0.3 units, k would be 0.005. A font that reports no height gives 0, which collapses the
    // glyphs instead of dividing by zero.
    const float k = font.lineHeight(48) > 0 ? t.lineHeight() / font.lineHeight(48) : 0;
    for (const GlyphQuad& q : quads) {
        const float x0 = q.rect.xMin() * k, x1 = q.rect.xMax() * k, y0 = q.rect.yMin() * k,
                    y1 = q.rect.yMax() * k;
        // Taken before the corners are added, so it points at this glyph's first one: the second
        // glyph starts at 4 and uses 4, 5, 6 and 4, 6, 7.
        const uint32_t base = uint32_t(m->vertices.size());
        m->vertices.insert(m->vertices.end(), {{x0, y0, 0}, {x0, y1, 0}, {x1, y1, 0}, {x1, y0, 0}});
        m->normals.insert(m->normals.end(), 4, Vec3::Back());
        // Corners run bottom-left, top-left, top-right, bottom-right. Atlas rows run top-down, so
        // the bottom corners take the larger v.
        m->uvs.insert(m->uvs.end(), {{q.uv.xMin(), q.uv.yMax()},
                                     {q.uv.xMin(), q.uv.yMin()},
                                     {q.uv.xMax(), q.uv.yMin()},
                                     {q.uv.xMax(), q.uv.yMax()}});
        m->indices.insert(m->indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    return m;
}

MeshPtr QuadMesh(bool flipX, bool flipY) {
    // One shared unit quad per flip combination, built on first use: no flip is 0, flipX 1, flipY
    // 2, both 3. Sprites and particles draw the same meshes, so anything that differs per draw
    // belongs in the MeshDraw.
    static MeshPtr quads[4];
    MeshPtr& q = quads[(flipX ? 1 : 0) + (flipY ? 2 : 0)];
    if (!q) {
        auto m = std::make_shared<Mesh>();
        m->name = "Sprite";
        m->vertices = {{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}};
        m->normals.assign(4, Vec3::Back());
        // A flip swaps texture coordinates and leaves the corners alone, so winding and normals
        // stay the same. With flipX, u runs from 1 to 0.
        float u0 = flipX ? 1.0f : 0.0f, u1 = 1 - u0, v0 = flipY ? 1.0f : 0.0f, v1 = 1 - v0;
        m->uvs = {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}};
        m->indices = {0, 1, 2, 0, 2, 3};
        q = m;
    }
    return q;
}

// Built label meshes, kept while their text and size stay the same.
struct LabelCache {
    struct Entry {
        // The map is keyed by address, and a new label may be allocated where a destroyed one was.
        // Comparing this handle with the label tells the two apart.
        Handle<TextMesh> owner;
        std::string text;
        float lineHeight = 0, lineSpacing = 0;
        TextAnchor anchor{};
        MeshPtr mesh;
    };
    std::unordered_map<const TextMesh*, Entry> entries;
    const FontAtlas* font = nullptr;

    // Returns the cached mesh, or rebuilds it when something that shapes the glyphs has changed.
    // Colour and transform are not compared because they travel in the MeshDraw, so moving or
    // fading a label costs no rebuild. A field that affects the layout must be added to this test,
    // or labels will show stale meshes.
    MeshPtr Get(const TextMesh& t, const FontAtlas& f) {
        // The meshes hold texture coordinates into one particular atlas, so another font makes
        // them all useless.
        if (font != &f) entries.clear(), font = &f;
        // A label seen for the first time gets an empty entry here, whose missing mesh forces the
        // build below.
        Entry& e = entries[&t];
        if (e.owner.get() != &t || e.text != t.text() || e.lineHeight != t.lineHeight() ||
            e.lineSpacing != t.lineSpacing() || e.anchor != t.anchor() || !e.mesh) {
            // The handle needs a non-const pointer; nothing is changed through it here.
            e = {Handle<TextMesh>(const_cast<TextMesh*>(&t)),
                 t.text(),
                 t.lineHeight(),
                 t.lineSpacing(),
                 t.anchor(),
                 BuildTextMesh(t, f)};
        }
        return e.mesh;
    }
    // Drops entries whose label is gone. It runs at the start of each CollectScene, so the cache
    // does not grow as labels come and go. Erasing returns the next entry, which is why the loop
    // header has no step.
    void Prune() {
        for (auto it = entries.begin(); it != entries.end();)
            it = it->second.owner ? std::next(it) : entries.erase(it);
    }
};

LabelCache& Labels() {
    static LabelCache cache;
    return cache;
}

// Local rect point to the screen, across the image's (possibly turned) corners.
struct RectToScreen {
    // Three corners are enough, since a turned or skewed rect is still a parallelogram.
    Rect local;
    Vec3 bl, tl, br;
    Vec2 operator()(Vec2 p) const {
        // The fraction of the way across and up: with x = -50 and width 100, a point at -25 gives
        // 0.25. Width and height must not be zero; PushUiCommand checks that before building this.
        const float tx = (p.x - local.x) / local.width, ty = (p.y - local.y) / local.height;
        const Vec3 s = bl + (br - bl) * tx + (tl - bl) * ty;
        return {s.x, s.y};
    }
};

// A sprite with art: the plate in the image's colour, then the glyph, aspect kept, in the middle
// of the drawn rect. The image's own triangles (fills) are carried over by their uv, so a filled
// icon shows only its filled part.
void PushSpriteArt(const ui::DrawCommand& cmd, const ui::SpriteArt& art, const ui::UIMesh& mesh,
                   const RectToScreen& toScreen, const FontAtlas& font, RenderFrame& frame) {
    // In the image's own local units, unlike cmd.screenRect, which is in screen pixels. The glyph
    // is placed in local units and then carried over by toScreen, so it turns with the image.
    const Rect area = cmd.image->DrawRect();
    const float shorter = std::min(area.width, area.height);
    if (art.plate) {
        UiDraw plate;
        plate.quad.rect = cmd.screenRect;
        plate.quad.color = cmd.color;
        plate.quad.glyphs = 1;
        plate.quad.uv = font.plateUv();
        plate.quad.sliced = true;
        // Slice borders in atlas pixels, two more than the corner radius, so the whole rounded
        // corner stays in the unstretched part.
        const float border = font.plateRadius() + 2;
        plate.quad.border = {border, border, border, border};
        const float screenShorter = std::min(cmd.screenRect.width, cmd.screenRect.height);
        // art.radius is a fraction of the shorter side. With radius 0.2, a shorter side of 100
        // pixels and a plate radius of 40, the scale is 0.5 and the corner comes out 20 pixels
        // round.
        plate.quad.borderScale = art.radius * screenShorter / font.plateRadius();
        plate.quad.clipped = cmd.clipped;
        plate.quad.clip = cmd.clip;
        frame.ui.push_back(std::move(plate));
    }
    // With no glyph, or one the font does not have, the plate above is all that is drawn.
    const std::optional<ArtGlyph> g = art.glyph ? font.Art(art.font, art.glyph) : std::nullopt;
    if (!g) return;
    // Fit by height first, then by width if that is too wide. For a 200 by 100 area, scale 0.8 and
    // aspect 3, h is 80 and w 240; 240 is over 160, so w becomes 160 and h about 53.
    float h = shorter * art.scale, w = h * g->aspect;
    if (w > area.width * art.scale) w = area.width * art.scale, h = w / std::max(0.01f, g->aspect);
    const Rect box(area.center().x - w * 0.5f, area.center().y - h * 0.5f, w, h);
    UiDraw d;
    // The image's uv doubles as a position inside the glyph's box. A fill that stops at uv.x = 0.5
    // therefore draws the left half of the glyph, with the matching half of its atlas cell.
    // Indices are flattened, as UiDraw takes plain triangles.
    for (uint32_t idx : mesh.indices) {
        if (idx >= mesh.vertices.size()) continue;
        const Vec2 uv = mesh.vertices[idx].uv;
        const Vec2 p = toScreen({box.x + uv.x * box.width, box.y + uv.y * box.height});
        // Atlas rows run top-down: the glyph's bottom is its larger v.
        d.triangles.push_back({p, {g->uv.x + uv.x * g->uv.width, g->uv.yMax() - uv.y * g->uv.height}});
    }
    // Keeps the count a multiple of three: 8 vertices become 6.
    if (d.triangles.size() % 3 != 0) d.triangles.resize(d.triangles.size() - d.triangles.size() % 3);
    // An entry without triangles would be drawn as its full rect, so an empty fill must not be
    // pushed.
    if (d.triangles.empty()) return;
    d.quad.rect = cmd.screenRect;
    d.quad.glyphs = g->color ? 2 : 1;
    // Over a plate the glyph keeps its own tint; alone it takes the image's colour too.
    Color c = g->color ? Color(1, 1, 1, 1) : art.tint;
    if (!art.plate && !g->color) c = Color(c.r * cmd.color.r, c.g * cmd.color.g, c.b * cmd.color.b, c.a);
    // The image's alpha applies in each case, so fading an image fades its plate and glyph
    // together.
    c.a *= cmd.color.a;
    d.quad.color = c;
    d.quad.clipped = cmd.clipped;
    d.quad.clip = cmd.clip;
    frame.ui.push_back(std::move(d));
}

// A sprite without a row: the image as it is, crossed by a magenta question mark.
void PushMissingMark(const ui::DrawCommand& cmd, RenderFrame& frame) {
    // A magenta rectangle with a white question mark over it. The order matters, as entries are
    // drawn in the order they are pushed. Both take the image's alpha and clip, so the mark fades
    // and scrolls with its canvas.
    UiDraw back;
    back.quad.rect = cmd.screenRect;
    back.quad.color = Color(1, 0, 1, cmd.color.a);
    back.quad.clipped = cmd.clipped;
    back.quad.clip = cmd.clip;
    frame.ui.push_back(back);
    UiDraw mark;
    mark.isText = true;
    mark.text.text = "?";
    mark.text.rect = cmd.screenRect;
    mark.text.size = std::min(cmd.screenRect.width, cmd.screenRect.height) * 0.8f;
    mark.text.color = Color(1, 1, 1, cmd.color.a);
    mark.text.wrap = false;
    mark.text.clipped = cmd.clipped;
    mark.text.clip = cmd.clip;
    frame.ui.push_back(std::move(mark));
}

} // namespace

// Appends to frame.cameras and expects it to be empty, since cameras are matched by index further
// down. Set frame.font beforehand, or 3-D labels are left out.
void CollectScene(Engine& engine, RenderFrame& frame) {
    (void)engine;
    // Labels that face the camera turn to this one, even when another camera draws them too.
    // Without a main camera they keep their own rotation.
    Camera* facing = Camera::main();
    Labels().Prune();
    // What a material gives its draws, read once a frame however many renderers share it.
    struct Look {
        Color color;
        TexturePtr texture, dirtMask;
        Color dirtColor;
        bool transparent, lit, doubleSided;
    };
    // Static to reuse its storage, but emptied each call: material values may change between
    // frames, and a pointer from the last frame may no longer be valid.
    static std::unordered_map<const Material*, Look> looks;
    looks.clear();
    // Every mesh that could draw, once; each camera then takes those on its layers.
    const auto& renderers = Renderer::ActiveRenderers();
    std::vector<MeshDraw> all;
    all.reserve(renderers.size());
    static std::vector<MeshRenderer::PartDraw> parts;
    for (Renderer* r : renderers) {
        // Listed renderers are enabled on active objects already.
        if (!r->visible() || r->destroyed()) continue;
        if (auto* mr = dynamic_cast<MeshRenderer*>(r)) {
            parts.clear();
            mr->CollectPartDraws(parts);
            if (parts.empty()) continue;
            const Mat4 model = mr->transform()->localToWorldMatrix();
            const OutlineSettings& o = mr->outline();
            for (MeshRenderer::PartDraw& part : parts) {
                MeshDraw& d = all.emplace_back();
                d.mesh = std::move(part.mesh);
                d.model = model;
                d.layer = mr->gameObject()->layer();
                d.castShadows = mr->shadowCasting();
                d.outline = o.enabled && o.width > 0;
                d.outlineColor = o.color;
                d.outlineWidth = o.width;
                // A part without a material keeps the MeshDraw defaults: white, lit and opaque.
                if (const Material* m = part.material) {
                    // The insertion succeeds the first time a material turns up in this call;
                    // later parts reuse the values read then.
                    auto [it, added] = looks.try_emplace(m);
                    Look& look = it->second;
                    if (added) {
                        look.color = m->color();
                        // Either the material's flag or a late enough render queue puts the draw
                        // among the transparent ones.
                        look.transparent = m->transparent() || m->renderQueue() >= RenderQueue::Transparent;
                        look.lit = m->lit();
                        look.doubleSided = m->doubleSided();
                        look.texture = m->mainTexture().texture;
                        look.dirtMask = m->GetTexture(Material::kDirtMask).texture;
                        if (look.dirtMask) look.dirtColor = m->GetColor(Material::kDirtColor);
                    }
                    d.color = look.color;
                    d.transparent = look.transparent;
                    d.lit = look.lit;
                    d.doubleSided = look.doubleSided;
                    d.texture = look.texture;
                    d.dirtMask = look.dirtMask;
                    d.dirtColor = look.dirtColor;
                }
            }
            continue;
        }
        if (auto* t = dynamic_cast<TextMesh*>(r)) {
            // A label that would show nothing is skipped before a mesh is built for it.
            if (!frame.font || t->text().empty() || t->color().a <= 0) continue;
            MeshDraw d;
            d.mesh = Labels().Get(*t, *frame.font);
            d.model = t->transform()->localToWorldMatrix();
            // Takes the camera's rotation in place of the label's own, and keeps the label's world
            // position and scale.
            if (t->faceCamera() && facing)
                d.model = Mat4::TRS(t->transform()->position(), facing->transform()->rotation(),
                                    t->transform()->lossyScale());
            d.color = t->color();
            d.fontAlpha = true;
            d.transparent = true;
            d.lit = false;
            d.castShadows = false;
            d.layer = t->gameObject()->layer();
            all.push_back(std::move(d));
            continue;
        }
        if (auto* sp = dynamic_cast<SpriteRenderer*>(r)) {
            MeshDraw d;
            d.mesh = QuadMesh(sp->flipX(), sp->flipY());
            // The unit quad is stretched to the sprite's size before the object's transform
            // applies: a 2 by 3 sprite has corners at ±1 and ±1.5 in local space.
            d.model = sp->transform()->localToWorldMatrix() *
                      Mat4::TRS(Vec3(), Quat::Identity(), {sp->size().x, sp->size().y, 1});
            d.color = sp->color();
            d.texture = sp->texture().texture;
            d.transparent = true;
            d.lit = false;
            d.doubleSided = true;
            d.castShadows = false;
            d.layer = sp->gameObject()->layer();
            all.push_back(std::move(d));
        }
    }
    // Each live particle: a quad the renderer turns to the camera, sized and coloured for its age.
    for (const ParticleSystem* ps : ParticleSystem::ActiveSystems()) {
        const int layer = ps->gameObject()->layer();
        for (const Particle& p : ps->particles()) {
            const float size = ps->SizeOf(p);
            const Color color = ps->ColorOf(p);
            // Checked before a draw is added, because emplace_back would leave an empty one in the
            // list.
            if (size <= 0 || color.a <= 0) continue;
            MeshDraw& d = all.emplace_back();
            d.mesh = QuadMesh(false, false);
            // No rotation here: the particle flag asks the renderer to do the turning.
            d.model = Mat4::TRS(ps->WorldPosition(p), Quat::Identity(), {size, size, size});
            d.color = color;
            d.particle = true;
            d.transparent = true;
            d.lit = false;
            d.doubleSided = true;
            d.castShadows = false;
            d.layer = layer;
        }
    }

    const std::vector<Camera*> cameras = Camera::RenderOrder();
    for (Camera* cam : cameras) {
        CameraDraw cd;
        cd.view = cam->worldToCameraMatrix();
        cd.projection = cam->projectionMatrix();
        cd.position = cam->transform()->position();
        cd.viewport = cam->rect();
        cd.background = cam->backgroundColor();
        cd.cullingMask = uint32_t(cam->cullingMask());
        const CameraClearFlags flags = cam->clearFlags();
        if (cam->renderType() == CameraRenderType::Overlay) {
            // Overlays draw over the base camera's picture, on fresh depth unless told otherwise.
            cd.clearColor = false;
            cd.clearDepth = flags != CameraClearFlags::Nothing;
        } else {
            // Skybox is treated like a solid colour. The remaining flags keep the picture so far,
            // and all but Nothing still clear depth.
            cd.clearColor = flags == CameraClearFlags::SolidColor || flags == CameraClearFlags::Skybox;
            cd.clearDepth = flags != CameraClearFlags::Nothing;
        }
        frame.cameras.push_back(std::move(cd));
    }
    // A draw goes to every camera that sees its layer: copies for all but the last, which
    // takes it over.
    for (MeshDraw& d : all) {
        // Finds the last camera that takes this layer. If cameras 0 and 2 of three do, camera 0
        // gets a copy and camera 2 the original. The move must come after the copies, or they
        // would copy an emptied draw. With no such camera, last stays -1 and the draw is dropped.
        int last = -1;
        for (size_t i = 0; i < cameras.size(); ++i)
            if (cameras[i]->Culls(d.layer)) last = int(i);
        for (int i = 0; i < last; ++i)
            if (cameras[size_t(i)]->Culls(d.layer)) frame.cameras[size_t(i)].meshes.push_back(d);
        if (last >= 0) frame.cameras[size_t(last)].meshes.push_back(std::move(d));
    }

    if (Light* sun = RenderSettings::sun(); sun && sun->isActiveAndEnabled()) {
        frame.light.direction = sun->direction();
        frame.light.color = sun->color();
        frame.light.intensity = sun->intensity();
        frame.light.shadows = sun->shadows() != LightShadows::None;
        frame.light.shadowStrength = sun->shadowStrength();
    } else {
        // Set explicitly, because LightSetup starts out with a lit, shadowed default.
        frame.light.intensity = 0; // ambient only
        frame.light.shadows = false;
    }
    const Color amb = RenderSettings::ambientLight();
    const float ai = RenderSettings::ambientIntensity();
    // The intensity is folded into the colour, so the renderer gets one ready value.
    frame.light.ambient = {amb.r * ai, amb.g * ai, amb.b * ai, 1};
}

namespace {

// The camera a canvas is drawn through: its root's, in screen-space camera mode.
const Camera* CanvasCamera(const ui::Canvas* canvas) {
    // Nested canvases follow their root's mode and camera, whatever their own settings are. A null
    // result means the element belongs to no particular camera.
    const ui::Canvas* root = canvas ? canvas->rootCanvas() : nullptr;
    if (!root || root->renderMode() != ui::RenderMode::ScreenSpaceCamera) return nullptr;
    return root->worldCamera();
}

// Puts the frame's interface into camera order and tells each camera its share.
void LayerUi(RenderFrame& frame, const std::vector<const Camera*>& elementCameras) {
    const std::vector<Camera*> cameras = Camera::RenderOrder();
    // Both lists must match the frame by index. When they do not, as with a frame whose cameras
    // were not collected here, the UI stays in its pushed order and the uiEnd values are left
    // alone.
    if (cameras.size() != frame.cameras.size() || elementCameras.size() != frame.ui.size()) return;
    const DrawOrder order = PlanDrawOrder(cameras, elementCameras);
    std::vector<UiDraw> sorted;
    // Elements are moved out, so the plan has to name each index exactly once: a repeated one
    // would yield an emptied element and a missing one would lose its element.
    sorted.reserve(frame.ui.size());
    for (size_t i : order.ui)
        sorted.push_back(std::move(frame.ui[i]));
    frame.ui = std::move(sorted);
    // Each uiEnd is a position in the sorted list, so it is valid only together with the new
    // order.
    for (size_t k = 0; k < cameras.size(); ++k)
        frame.cameras[k].uiEnd = order.uiEnds[k];
}

} // namespace

namespace {

// Pushes between none and two entries per command: an image with art may give a plate and a glyph,
// an empty fill nothing. Callers have to look at the size of frame.ui rather than count commands.
void PushUiCommand(const ui::DrawCommand& cmd, RenderFrame& frame) {
    UiDraw d;
    if (cmd.text) {
        d.isText = true;
        d.text.text = cmd.text->text();
        d.text.rect = cmd.screenRect;
        d.text.size = cmd.fontPixels;
        d.text.color = cmd.color;
        d.text.align = TextAlign(int(cmd.text->alignment()));
        d.text.wrap = cmd.text->wrap();
        d.text.lineSpacing = cmd.text->lineSpacing();
        d.text.clipped = cmd.clipped;
        d.text.clip = cmd.clip;
        frame.ui.push_back(std::move(d));
        return;
    }
    if (!cmd.image) return;
    // The image's own triangles (slices, fills) carried from its rect onto the screen corners.
    ui::RectTransform* rt = ui::GetRect(cmd.image);
    if (!rt) return;
    const Rect local = rt->rect();
    // Written as negations so that NaN is refused along with zero and negative sizes; RectToScreen
    // divides by both.
    if (!(local.width > 0) || !(local.height > 0)) return;
    // Corners are bottom-left, top-left and bottom-right; the top-right one, index 2, is not
    // needed.
    const RectToScreen toScreen{local, cmd.corners[0], cmd.corners[1], cmd.corners[3]};
    ui::UIMesh mesh = cmd.image->BuildMesh();
    const ui::SpriteResolved art = ui::SpriteArtTable::Resolve(cmd.image->sprite());
    // Without a font there is no atlas to take glyphs from, so such a sprite falls through to the
    // plain image path below.
    if (art.look == ui::SpriteLook::Art && frame.font) {
        if (cmd.color.a > 0) PushSpriteArt(cmd, *art.art, mesh, toScreen, *frame.font, frame);
        return;
    }
    if (art.look == ui::SpriteLook::Missing) {
        if (cmd.color.a > 0) PushMissingMark(cmd, frame);
        return;
    }
    for (uint32_t idx : mesh.indices) {
        if (idx >= mesh.vertices.size()) continue;
        const ui::UIVertex& v = mesh.vertices[idx];
        d.triangles.push_back({toScreen(v.position), v.uv});
    }
    if (d.triangles.size() % 3 != 0) d.triangles.resize(d.triangles.size() - d.triangles.size() % 3);
    d.quad.rect = cmd.screenRect;
    d.quad.color = cmd.color;
    d.quad.clipped = cmd.clipped;
    d.quad.clip = cmd.clip;
    // An empty list would make the renderer draw the whole rect, so an image filled to nothing is
    // left out.
    if (!d.triangles.empty()) frame.ui.push_back(std::move(d));
}

} // namespace

void CollectUi(Engine& engine, RenderFrame& frame) {
    // Entries already in the frame belong to no camera.
    std::vector<const Camera*> elementCameras(frame.ui.size(), nullptr);
    for (const ui::DrawCommand& cmd : ui::BuildDrawList(engine)) {
        PushUiCommand(cmd, frame);
        // Growing the list fills just the new slots: if a command takes frame.ui from 4 to 6
        // entries, slots 4 and 5 get its canvas's camera, and if it pushed nothing, nothing
        // changes.
        elementCameras.resize(frame.ui.size(), CanvasCamera(cmd.canvas));
    }
    LayerUi(frame, elementCameras);
}

} // namespace eng
