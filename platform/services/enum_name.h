#pragma once
// Enum values by name, from the eng::JsonEnumNames table of the enum.

#include <string>

#include "platform/json/json.h"

namespace eng::services {

// The value's name; a value missing from the table gives its number as text.
template <class E>
requires json_detail::NamedEnum<E> std::string NameOf(E value) {
    for (const auto& [v, name] : JsonEnumNames<E>::names)
        if (v == value) return std::string(name);
    return std::to_string(static_cast<long long>(value));
}

} // namespace eng::services
