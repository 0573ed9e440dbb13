#pragma once
// The grocery shop's view of the level road: setups, the next level's room for products, the
// products of each setup's category (object templates named in assets/Shop/Categories.json)
// and the next level's load.

namespace game {

void ProvideGroceryLevel();

} // namespace game
