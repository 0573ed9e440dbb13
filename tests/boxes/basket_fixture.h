#pragma once
// A basket strip in a fresh engine: the strip object with its BasketManager and
// touch collider, baskets made by hand (no templates) with one object template
// each, the copies' pool, and one ordered list of the ids every ObjectPickEvent carried.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/framework_fixture.h"
#include "game/boxes/basket_controller.h"
#include "game/boxes/basket_events.h"
#include "game/boxes/basket_manager.h"
#include "game/framework/event_manager.h"
#include "game/framework/tovan.h"
#include "game/levels/level_system.h"
#include "game/placement/object_data.h"
#include "game/placement/placement_events.h"
#include "platform/physics/physics.h"

namespace basket_test {

class BasketTest : public FrameworkTest {
protected:
    void SetUp() override {
        listener_ = engine().CreateGameObject("Listener");
        game::EventManager::RegisterHandler<game::ObjectPickEvent>(
            listener_, [this](const game::ObjectPickEvent& e) { picks.push_back(e.ObjectID); });
        SetLevel(game::LevelType::Fridge1, false);
        eng::GameObject* strip = engine().CreateGameObject("Strip");
        strip->AddComponent<eng::BoxCollider>();
        manager = strip->AddComponent<game::BasketManager>();
        pool = engine().CreateGameObject("Pool")->AddComponent<game::BasketPoolManager>();
    }

    void SetLevel(game::LevelType type, bool bonus) {
        std::shared_ptr<game::LevelData> level =
            bonus ? std::make_shared<game::BonusLevelData>() : std::make_shared<game::LevelData>();
        level->levelType = type;
        game::Tovan::GetSystem<game::LevelSystem>()->currentLevel = level;
    }

    // An object type's template; its capsule is `height` tall.
    eng::GameObject* ObjectTemplate(const std::string& name, float height = 1.0f) {
        eng::GameObject* t = engine().CreateTemplate(name);
        t->AddComponent<game::ObjectGridDataContainer>();
        t->AddComponent<eng::CapsuleCollider>()->SetHeight(height);
        return t;
    }

    game::BasketController* MakeBasket(int id, int count, const eng::GameObject* objectTemplate = nullptr) {
        eng::GameObject* go = engine().CreateGameObject("Basket " + std::to_string(id));
        auto* b = go->AddComponent<game::BasketController>();
        if (!objectTemplate) objectTemplate = ObjectTemplate("Object " + std::to_string(id));
        static const game::LevelData level;
        b->InitializeOnSpawn(eng::Quat::Euler({0, 0, 30}), manager->transform(), id, count, nullptr,
                             objectTemplate, level);
        return b;
    }

    // n baskets of two objects each, announced to the strip as a level's.
    std::vector<game::BasketController*> SpawnStrip(int n) {
        std::vector<game::BasketController*> list;
        for (int i = 0; i < n; ++i)
            list.push_back(MakeBasket(i, 2));
        game::EventManager::Send(game::BasketsSpawnedEvent::Create(list));
        return list;
    }

    eng::Vec3 At(const game::BasketController* b) const { return b->transform()->position(); }
    void Tap(const game::BasketController* down, const game::BasketController* up) {
        manager->TouchDown(At(down));
        manager->TouchUp(At(up));
    }

    game::BasketManager* manager = nullptr;
    game::BasketPoolManager* pool = nullptr;
    std::vector<int> picks;

private:
    eng::GameObject* listener_ = nullptr;
};

} // namespace basket_test
