#pragma once
// A basket: the supply of one object type in a level. It shows one small copy per
// object the level holds, hides one per placement and shows one again per take-back,
// shakes when the player reaches into it empty, and carries the flags of the basket
// kinds (key, timed, rewarded, boxed, frozen).
//
// BasketObject rides on each copy; BasketPoolManager makes the copies from the
// object types' templates and lets them settle into the basket.

#include <functional>
#include <string>
#include <vector>

#include "game/boxes/basket_events.h"
#include "game/boxes/box_events.h"
#include "game/framework/event_manager.h"
#include "game/framework/pool_controllers.h"
#include "game/levels/level_templates.h"
#include "game/placement/object_data.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/core/random.h"

namespace eng {
class Renderer;
class TextMesh;
} // namespace eng

namespace game {

class LevelData;
class ObjectGridDataContainer;
struct SpawnObjectPoolableEvent;
struct DespawnObjectPoolableEvent;

struct BasketObjectData {
    const ObjectTypeTemplate* BasketObject = nullptr;    // record of the object type
    const eng::GameObject* BasketObjectPrefab = nullptr; // its scene template
    int ObjectID = 0;
    int InLevelCount = 0;
    bool isBoxed = false;
};

// Seam of the rewarded-basket view; the request ends in exactly one of the callbacks.
class BasketRewardedView : public eng::Component {
public:
    virtual void RewardedVideoBoxClicked(std::function<void()> onSuccess,
                                         std::function<void()> onFailure) = 0;
};

// On each copy lying in a basket.
class BasketObject : public eng::Component {
public:
    ENG_CLONEABLE(BasketObject)

    std::string objectType;
    std::string groceryShopID;
    std::string groceryShopName;
    std::vector<SpawnMeshData> spawnMeshList;
    eng::MeshPtr spawnMesh;
    ::game::BasketType BasketType = ::game::BasketType::Normal;
    ::game::ItemGroup ItemGroup = ::game::ItemGroup::None;

    void CopyFrom(const ObjectTypeTemplate& record);
    // The collider height of the template the copy was made from; reuse restores it.
    float templateColliderHeight = -1;
};

class BasketController : public eng::Component {
public:
    ENG_CLONEABLE(BasketController)

    // Rest rotation of the empty-basket shake; a spawned basket takes its spawn rotation.
    static constexpr float kShakeAngle = 4.0f;

    eng::Handle<eng::GameObject> keyObject;
    eng::Handle<eng::GameObject> Label;
    eng::Handle<eng::Transform> PointerTargetPoint;
    bool isOn = false;
    ::game::BasketObjectData BasketObjectData;
    bool IsRewardedVideoBasket = false;
    bool CanWatchRewardedVideo = true;
    bool isKeyBasket = false;
    bool isTimedBasket = false;
    bool isPickedTimed = false;
    bool isTimedBasketLost = false;
    bool isBoxedOpened = false;
    bool isExpired = false;
    std::vector<eng::Handle<BasketObject>> BasketObjects;
    eng::Vec3 baseBasketRotation{0, 0, -15};
    ::game::BasketType BasketType = ::game::BasketType::Normal;
    // Weight read-out of weight-challenge levels; its parent is shown only there.
    eng::Handle<eng::TextMesh> m_ItemKGValueText;

    // "2.5 KG" for 2.5 kilograms.
    static std::string WeightText(float kilograms);

    void InitializeOnSpawn(const eng::Quat& localRotation, eng::Transform* parentTransform, int basketID,
                           int objectCount, const ObjectTypeTemplate* basketObject,
                           const eng::GameObject* basketObjectPrefab, const LevelData& data);
    void SetKey(bool value);
    void OpenLabel();
    bool IsLabelOpen() const;
    // The timed basket's badge opens; its first pick closes it and starts the challenge.
    void SetAsTimedBasket();
    void SetPicked();
    // A lost challenge leaves a rewarded basket with its lock shown.
    void SetTimedBasketLost();
    void OnTimedBasketDoneSuccessfully(const TimedContentDoneSuccessfullyEvent& e);
    void SetRewarded(bool value) { IsRewardedVideoBasket = value; }
    void SetCanWatch(bool value) { CanWatchRewardedVideo = value; }

    // The object type's record on its template; null when the basket has none.
    ObjectGridDataContainer* GetObjectData() const;
    const ObjectTypeTemplate* GetBasketObject() const { return BasketObjectData.BasketObject; }
    int GetObjectID() const { return BasketObjectData.ObjectID; }
    int InLevelCount() const { return BasketObjectData.InLevelCount; }
    bool IsBoxedBasket() const { return BasketObjectData.isBoxed; }
    bool IsTimedBasket() const { return isTimedBasket; }
    bool IsExpired() const { return isExpired; }

    void AddToBasketObejctList(BasketObject* copy) { BasketObjects.emplace_back(copy); }
    int ActiveObjectCount() const;
    int RemainingObjectCount() const { return ActiveObjectCount(); }
    void NoObjectShake();
    void DeInitializeOnDespawn();

    // The body whose bounds place the copies; the first renderer below the basket.
    eng::Renderer* MeshRenderer() const;
    BasketRewardedView* rewardedBasketRenderController() const;
    // Outline of a picked basket (the strip sets it).
    void SetOutline(bool on);
    bool outlined = false;

    // Handlers (public so the strip and tests can drive them).
    void SpawnOn(bool spawnOn);
    void OnBasketsReady(const BasketsReadyEvent& e);
    void OnSpawn(const SpawnObjectPoolableEvent& e);
    void OnDespawn(const DespawnObjectPoolableEvent& e);
    void OnObjectNotExist(const ObjectNotExistEvent& e);
    void OnFreeze(const OnFreezeIt& e);
    void OnExpired(const OnFrozenItemExpired& e);

protected:
    void OnEnable() override;
    void OnDisable() override;

    // Event registrations, cleared where the handlers stop.
    EventTokens handlers_;
};

// Makes the copies: one per SpawnOnBasketEvent, taken from the scene pool.
class BasketPoolManager : public BaseInGamePoolController<ObjectGridDataContainer> {
public:
    ENG_CLONEABLE(BasketPoolManager)
    BasketPoolManager() = default;
    BasketPoolManager(const BasketPoolManager& o) : BaseInGamePoolController<ObjectGridDataContainer>(o) {}

    static constexpr float kColliderShrink = 0.9f;

    BasketObject* SpawnObjectPoolData(const TransformData& data, const eng::GameObject* prefab,
                                      eng::Transform* parent, BasketController* basket);
    void OnSpawnOnBasket(const SpawnOnBasketEvent& e);
    void OnDespawnOnBasket(const DespawnOnBasketEvent& e);

    void Initialize() override;
    void DeInitialize() override;

    eng::Random random;

    // Event registrations, cleared where the handlers stop.
    EventTokens handlers_;
};

} // namespace game
