/*
 * Builds a template's objects under a parent and finds its parts by path; component types are
 * registered before the build, which needs them.
 */
#include "game/meta/template_canvas.h"

#include "game/framework/ui_templates.h"
#include "platform/assets/assets.h"
#include "platform/core/engine.h"

namespace game {

TemplateCanvas TemplateCanvas::Build(const char* address, const std::string& name, eng::Transform* parent) {
    TemplateCanvas out;
    UiTemplates::RegisterAll();
    auto data = eng::Assets::Load<eng::Json>(address);
    if (!data.asset()) return out;
    out.root_ = eng::Engine::Current().CreateGameObject(name, parent);
    UiTemplates::Build(*out.root_, *data.asset());
    // The JSON is needed only while building, so it is released once the objects exist.
    data.Release();
    return out;
}

eng::GameObject* TemplateCanvas::Find(const std::string& path) const {
    eng::Transform* f = root_ ? root_->transform()->Find(path) : nullptr;
    return f ? f->gameObject() : nullptr;
}

} // namespace game
