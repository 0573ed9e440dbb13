#pragma once
// A screen built from a template that is not a window (the capsule machine's, the weight
// challenge's), with its parts looked up by path from the template's root.

#include <string>

#include "platform/core/handle.h"
#include "platform/core/object.h"

namespace game {

class TemplateCanvas {
public:
    // The template at `address` built on a new object `name` under `parent`; empty when the
    // template is missing (the loader logs it).
    static TemplateCanvas Build(const char* address, const std::string& name, eng::Transform* parent);

    explicit operator bool() const { return root_ != nullptr; }
    eng::GameObject* root() const { return root_; }
    // The object at `path`, or null.
    eng::GameObject* Find(const std::string& path) const;
    template <class T> eng::Handle<T> Get(const std::string& path) const {
        eng::GameObject* g = Find(path);
        return eng::Handle<T>(g ? g->GetComponent<T>() : nullptr);
    }

private:
    eng::GameObject* root_ = nullptr;
};

} // namespace game
