/*
 * Gathers the basket objects that carry the wanted grocery id, skipping null entries, and draws
 * one of them.
 */
#include "game/debug/level_design_records.h"

#include "game/levels/level_templates.h"

namespace game {

const ObjectTypeTemplate* ReadCSV::FindBasketObject(const std::string& groceryShopId,
                                                    eng::Random& random) const {
    std::vector<const ObjectTypeTemplate*> matches;
    for (const ObjectTypeTemplate* o : basketObjects)
        if (o && o->groceryShopID == groceryShopId) matches.push_back(o);
    if (matches.empty()) return nullptr;
    // With three matches the draw has to stay within 0 to 2.
    return matches[size_t(random.Range(0, int(matches.size())))];
}

} // namespace game
