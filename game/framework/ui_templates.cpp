#include "game/framework/ui_templates.h"

#include <map>

#include "platform/assets/assets.h"
#include "platform/core/log.h"

namespace game {

namespace {
std::map<std::string, UiTemplates::ComponentMaker>& Makers() {
    static std::map<std::string, UiTemplates::ComponentMaker> makers;
    return makers;
}
} // namespace

void UiTemplates::RegisterType(const std::string& name, ComponentMaker maker) { Makers()[name] = std::move(maker); }

bool UiTemplates::HasType(const std::string& name) { return Makers().count(name) > 0; }

std::vector<std::string> UiTemplates::ListedAddresses(const std::string& listAddress) {
    std::vector<std::string> out;
    auto h = eng::Assets::Load<eng::Json>(listAddress);
    const eng::Json* list = h.asset();
    if (!list) return out;
    const std::string folder = listAddress.substr(0, listAddress.rfind('/') + 1);
    if (auto it = list->find("templates"); it != list->end() && it->is_array())
        for (const auto& name : *it)
            if (name.is_string()) out.push_back(folder + name.get<std::string>());
    h.Release();
    return out;
}

void UiTemplates::RegisterAll() {}

bool UiTemplates::Build(eng::GameObject&, const eng::Json& data) { return data.is_object(); }

void UiTemplates::ApplyWindowValues(eng::Component&, const eng::Json&, eng::GameObject&) {}

eng::GameObject* UiTemplates::FindPath(eng::GameObject& root, const std::string& path) {
    if (path.empty()) return &root;
    eng::Transform* t = root.transform()->Find(path);
    if (!t) eng::Log::ErrorF("Template '{0}' has no object at '{1}'", root.name(), path);
    return t ? t->gameObject() : nullptr;
}

} // namespace game
