/*
 * Gives each object its own shared life record, numbered on creation and cleared on destruction.
 */
#include "platform/core/handle.h"

namespace eng {

namespace {
uint64_t g_nextId = 1;
}

Object::Object() : life_(std::make_shared<LifeState>()) {
    life_->object = this;
    life_->id = g_nextId++;
}

Object::Object(const Object&) : Object() {}

Object::~Object() { Kill(); }

}  // namespace eng
