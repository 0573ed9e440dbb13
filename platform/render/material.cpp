/*
 * Stores properties in one map per kind, keyed by name, with fallbacks for missing names. Changes
 * end in Touch(), which raises the version that tells users of cached state to refresh.
 */
#include "platform/render/material.h"

namespace eng {

Material::Material(std::string name, std::string shader)
    : name_(std::move(name)), shader_(std::move(shader)) {
    colors_[kColor] = Color::White();
}

// version_ is not copied: the new material starts again at 1, so versions compare only within one
// material.
Material::Material(const Material& o)
    : Object(o), name_(o.name_), shader_(o.shader_), colors_(o.colors_), floats_(o.floats_),
      vectors_(o.vectors_), textures_(o.textures_), scale_(o.scale_), offset_(o.offset_),
      renderQueue_(o.renderQueue_), transparent_(o.transparent_), lit_(o.lit_), doubleSided_(o.doubleSided_) {
}

Color Material::GetColor(const std::string& prop) const {
    auto it = colors_.find(prop);
    return it == colors_.end() ? Color::White() : it->second;
}

float Material::GetFloat(const std::string& prop) const {
    auto it = floats_.find(prop);
    return it == floats_.end() ? 0.0f : it->second;
}

Vec4 Material::GetVector(const std::string& prop) const {
    auto it = vectors_.find(prop);
    return it == vectors_.end() ? Vec4{} : it->second;
}

bool Material::HasTexture(const std::string& prop) const {
    auto it = textures_.find(prop);
    return it != textures_.end() && !it->second.empty();
}

TextureRef Material::GetTexture(const std::string& prop) const {
    auto it = textures_.find(prop);
    return it == textures_.end() ? TextureRef{} : it->second;
}

void Material::SetTexture(const std::string& prop, TextureRef t) {
    // An empty reference removes the entry, so HasProperty() stops reporting it.
    if (t.empty())
        textures_.erase(prop);
    else
        textures_[prop] = std::move(t);
    Touch();
}

bool Material::HasProperty(const std::string& prop) const {
    return colors_.count(prop) || floats_.count(prop) || vectors_.count(prop) || textures_.count(prop);
}

void Material::SetTransparent(bool t) {
    transparent_ = t;
    // Only lower queues are raised: 2450 becomes 3000, while 4000 stays. Turning it off sends
    // exactly 3000 to 2000, so a former 2450 is not restored.
    if (t && renderQueue_ < RenderQueue::Transparent) renderQueue_ = RenderQueue::Transparent;
    if (!t && renderQueue_ == RenderQueue::Transparent) renderQueue_ = RenderQueue::Geometry;
    Touch();
}

void Material::CopyPropertiesFrom(const Material& o) {
    // Copying from itself changes nothing, so the version stays too.
    if (&o == this) return;
    shader_ = o.shader_;
    colors_ = o.colors_;
    floats_ = o.floats_;
    vectors_ = o.vectors_;
    textures_ = o.textures_;
    scale_ = o.scale_;
    offset_ = o.offset_;
    renderQueue_ = o.renderQueue_;
    transparent_ = o.transparent_;
    lit_ = o.lit_;
    doubleSided_ = o.doubleSided_;
    // Raises this material's own version instead of taking the source's, which could be lower or
    // equal and hide the change.
    Touch();
}

} // namespace eng
