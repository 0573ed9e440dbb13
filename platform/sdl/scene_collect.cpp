#include "platform/sdl/scene_collect.h"

#include "platform/camera/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"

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
        frame.light.intensity = 0;  // ambient only
        frame.light.shadows = false;
    }
    const Color amb = RenderSettings::ambientLight();
    const float ai = RenderSettings::ambientIntensity();
    frame.light.ambient = {amb.r * ai, amb.g * ai, amb.b * ai, 1};
}

}  // namespace eng
