#pragma once
// How a load is framed by the loading window: faded in and out, in only, out only, or not.

namespace game {

enum class LoadingType { None = 0, InAndOut = 1, InOnly = 2, OutOnly = 3 };

} // namespace game
