#pragma once
// Builds the skin shop's preview under the level host: a stage far from the level on the
// preview layer with the fridge (its magnets on the door), the make-up desk and drawer, the
// bathroom desk, the closet, one box and one basket per setup, the preview camera with its
// backdrop disc and a camera target per part. Each object carries the skin appliers, so an
// equipped skin shows at once. The level controller initialises it after every load.

#include "platform/core/object.h"

namespace game {

class ShopPreviewController;

ShopPreviewController* BuildShopPreview(eng::GameObject& host);

} // namespace game
