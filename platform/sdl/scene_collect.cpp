#include "platform/sdl/scene_collect.h"

#include "platform/camera/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_draw.h"

namespace eng {

void CollectScene(Engine& engine, RenderFrame& frame) {
    (void)engine;
    // Every mesh that could draw, once; each camera then takes those on its layers.
    std::vector<MeshDraw> all;
    for (Renderer* r : Renderer::ActiveRenderers()) {
        auto* mr = dynamic_cast<MeshRenderer*>(r);
        if (!mr || !mr->isVisible()) continue;
        MeshPtr mesh = mr->mesh();
        if (!mesh) continue;
        MeshDraw d;
        d.mesh = std::move(mesh);
        d.model = mr->transform()->localToWorldMatrix();
        d.layer = mr->gameObject()->layer();
        d.castShadows = mr->shadowCasting();
        const OutlineSettings& o = mr->outline();
        d.outline = o.enabled && o.width > 0;
        d.outlineColor = o.color;
        d.outlineWidth = o.width;
        if (MaterialPtr m = mr->sharedMaterial()) {
            d.color = m->color();
            d.transparent = m->transparent() || m->renderQueue() >= RenderQueue::Transparent;
            d.lit = m->lit();
            TextureRef tex = m->mainTexture();
            if (tex.texture) d.texture = tex.texture;
        }
        all.push_back(std::move(d));
    }

    for (Camera* cam : Camera::RenderOrder()) {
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
            cd.clearColor = flags == CameraClearFlags::SolidColor || flags == CameraClearFlags::Skybox;
            cd.clearDepth = flags != CameraClearFlags::Nothing;
        }
        for (const MeshDraw& d : all)
            if (cam->Culls(d.layer)) cd.meshes.push_back(d);
        frame.cameras.push_back(std::move(cd));
    }

    if (Light* sun = RenderSettings::sun(); sun && sun->isActiveAndEnabled()) {
        frame.light.direction = sun->direction();
        frame.light.color = sun->color();
        frame.light.intensity = sun->intensity();
        frame.light.shadows = sun->shadows() != LightShadows::None;
        frame.light.shadowStrength = sun->shadowStrength();
    } else {
        frame.light.intensity = 0; // ambient only
        frame.light.shadows = false;
    }
    const Color amb = RenderSettings::ambientLight();
    const float ai = RenderSettings::ambientIntensity();
    frame.light.ambient = {amb.r * ai, amb.g * ai, amb.b * ai, 1};
}

void CollectUi(Engine& engine, RenderFrame& frame) {
    for (const ui::DrawCommand& cmd : ui::BuildDrawList(engine)) {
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
            continue;
        }
        if (!cmd.image) continue;
        // The image's own triangles (slices, fills) carried from its rect onto the screen corners.
        ui::RectTransform* rt = ui::GetRect(cmd.image);
        if (!rt) continue;
        const Rect local = rt->rect();
        if (!(local.width > 0) || !(local.height > 0)) continue;
        const Vec3 bl = cmd.corners[0], tl = cmd.corners[1], br = cmd.corners[3];
        ui::UIMesh mesh = cmd.image->BuildMesh();
        for (uint32_t idx : mesh.indices) {
            if (idx >= mesh.vertices.size()) continue;
            const ui::UIVertex& v = mesh.vertices[idx];
            float tx = (v.position.x - local.x) / local.width, ty = (v.position.y - local.y) / local.height;
            Vec3 p = bl + (br - bl) * tx + (tl - bl) * ty;
            d.triangles.push_back({{p.x, p.y}, v.uv});
        }
        if (d.triangles.size() % 3 != 0) d.triangles.resize(d.triangles.size() - d.triangles.size() % 3);
        d.quad.rect = cmd.screenRect;
        d.quad.color = cmd.color;
        d.quad.clipped = cmd.clipped;
        d.quad.clip = cmd.clip;
        if (!d.triangles.empty()) frame.ui.push_back(std::move(d));
    }
}

} // namespace eng
