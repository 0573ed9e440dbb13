#pragma once
// Standard Base64 (RFC 4648 alphabet, '=' padding).

#include <optional>
#include <string>
#include <string_view>

namespace game {

std::string Base64Encode(std::string_view bytes);
// Nothing when the text is not well-formed Base64 (bad letters, length or padding).
std::optional<std::string> Base64Decode(std::string_view text);

} // namespace game
