#pragma once
// The skin shop's 3-D preview: a second camera over the shop's pages shows the thing being
// chosen (the fridge with its magnets, the make-up drawer, the bathroom desk, the closet,
// or a box or basket of the level's setup), dressed by the skin appliers of its objects.
//
// The level controller calls ShopPreviewController::Initialize after each level load (every
// part reset, all hidden) and DeInitialize at unload. While enabled the controller follows
// the shop: opening shows the setup's own part at once with the camera on its target,
// closing hides everything, and a category change either moves the camera or swaps the
// part in front (old part's hide, then the new part's show, the camera moving meanwhile).
// A swap first stops whatever the controller still runs, so the newest one wins. Which
// part and target a category gives is PreviewForCategory in shop_rules.h.
//
// The preview camera is stacked over the interface camera, after the canvases drawn through
// it, so it draws above the shop window (see platform/render/draw_order.h).

#include <array>
#include <functional>
#include <map>

#include "game/economy/economy_events.h"
#include "game/economy/shop_rules.h"
#include "game/economy/skin_events.h"
#include "game/framework/event_manager.h"
#include "platform/camera/camera.h"
#include "platform/core/object.h"
#include "platform/routine/routine.h"

namespace eng {
class MeshRenderer;
namespace ui {
class Image;
}
} // namespace eng

namespace game {

// A preview part. Show, Hide and MoveTo are routines the caller runs and may wait for.
class IPreviewController {
public:
    virtual ~IPreviewController() = default;
    virtual void Initialize() = 0;
    virtual void DeInitialize() = 0;
    virtual eng::Routine MoveTo(eng::Handle<eng::Transform> target, bool isImmediate) = 0;
    virtual eng::Routine Show(bool isImmediate) = 0;
    virtual eng::Routine Hide(bool isImmediate) = 0;
    virtual void UpdateVisual() = 0;
    virtual void SetActiveness(bool isActive) = 0;
};

class BasePreviewController : public eng::Component, public IPreviewController {
public:
    void UpdateVisual() override {}
    void SetActiveness(bool isActive) override;
    eng::Routine MoveTo(eng::Handle<eng::Transform> target, bool isImmediate) override;

    static constexpr float kStep = 0.25f;
    static constexpr float kSmall = 0.1f;
};

// Scale-in, scale-out shows of one object; the fridge also turns back to its rest pose.
class ScaledPreviewController : public BasePreviewController {
public:
    eng::Routine Show(bool isImmediate) override;
    eng::Routine Hide(bool isImmediate) override;
    // The 360° or 720° turn with a half-size dip, from the rest pose.
    void UpdateVisual() override;

    eng::Handle<eng::Transform> shown; // the object scaled in and out
    eng::Quat defaultRotation;

protected:
    virtual bool TurnsOnShow() const { return false; }
};

class PreviewFridgeController : public ScaledPreviewController {
public:
    ENG_CLONEABLE(PreviewFridgeController)
    void OnCloned(const eng::CloneMap& map) override;
    eng::Handle<eng::GameObject> fridge;
    void Initialize() override;
    void DeInitialize() override { SetActiveness(false); }

protected:
    bool TurnsOnShow() const override { return true; }
};

// One object per setup (Fridge, MakeUp, Bathroom, Closet); only the level's setup's shows.
class PreviewSetupObjectController : public ScaledPreviewController {
public:
    void OnCloned(const eng::CloneMap& map) override;
    std::array<eng::Handle<eng::GameObject>, 4> objects;
    void SetActiveness(bool isActive) override;
    eng::Routine Show(bool isImmediate) override;
    void DeInitialize() override { SetActiveness(false); }

protected:
    // The object of the level's setup; null in another setup.
    eng::GameObject* ForSetup() const;
    void ResetObjects(bool allSmall);
};

class PreviewBoxController : public PreviewSetupObjectController {
public:
    ENG_CLONEABLE(PreviewBoxController)
    void Initialize() override { ResetObjects(true); }
};

class PreviewBasketController : public PreviewSetupObjectController {
public:
    ENG_CLONEABLE(PreviewBasketController)
    void Initialize() override { ResetObjects(false); }
};

class PreviewMakeUpDeskController : public BasePreviewController {
public:
    ENG_CLONEABLE(PreviewMakeUpDeskController)
    void OnCloned(const eng::CloneMap& map) override;
    eng::Handle<eng::GameObject> makeUpDesk, makeUpDrawer;
    eng::Handle<eng::Transform> previewedObject;
    void Initialize() override;
    void DeInitialize() override { SetActiveness(false); }
    void SetActiveness(bool isActive) override;
    eng::Routine Show(bool isImmediate) override;
    eng::Routine Hide(bool isImmediate) override;
};

class PreviewBathRoomDeskController : public ScaledPreviewController {
public:
    ENG_CLONEABLE(PreviewBathRoomDeskController)
    void OnCloned(const eng::CloneMap& map) override;
    eng::Handle<eng::GameObject> bathRoomDeskObject;
    void Initialize() override;
    void DeInitialize() override { SetActiveness(false); }
};

// The closet, under the bathroom desk's field name.
class PreviewClosetController : public PreviewBathRoomDeskController {
public:
    ENG_CLONEABLE(PreviewClosetController)
};

// The magnets sit on the fridge: only the immediate show and hide act.
class PreviewMagnetController : public BasePreviewController {
public:
    ENG_CLONEABLE(PreviewMagnetController)
    void Initialize() override { SetActiveness(true); }
    void DeInitialize() override { SetActiveness(false); }
    eng::Routine Show(bool isImmediate) override;
    eng::Routine Hide(bool isImmediate) override;
};

class PreviewCameraController : public BasePreviewController {
public:
    ENG_CLONEABLE(PreviewCameraController)
    void OnCloned(const eng::CloneMap& map) override;
    eng::Handle<eng::Camera> previewCamera;
    eng::Handle<eng::MeshRenderer> backgroundQuad;
    void Initialize() override;
    void DeInitialize() override { SetDrawing(false); }
    eng::Routine Show(bool isImmediate) override;
    eng::Routine Hide(bool isImmediate) override;
    eng::Routine MoveTo(eng::Handle<eng::Transform> target, bool isImmediate) override;
    // Puts the preview camera on the interface camera's stack, in front of the overlays
    // already there; a second call changes nothing.
    void AddToStack();

private:
    void SetDrawing(bool on);
};

class ShopPreviewController : public eng::Component {
public:
    ENG_CLONEABLE(ShopPreviewController)
    // The preview's objects are on this layer: only the preview camera draws it.
    static constexpr int kPreviewLayer = 9;
    void OnCloned(const eng::CloneMap& map) override;

    // Where the camera goes for each part.
    std::map<PreviewPart, eng::Handle<eng::Transform>> previewTargetTransforms;
    eng::Handle<PreviewFridgeController> fridgeController;
    eng::Handle<PreviewBasketController> basketController;
    eng::Handle<PreviewCameraController> cameraController;
    eng::Handle<PreviewBoxController> boxController;
    eng::Handle<PreviewMagnetController> magnetController;
    eng::Handle<PreviewMakeUpDeskController> makeUpDeskController;
    eng::Handle<PreviewBathRoomDeskController> bathRoomDeskController;
    eng::Handle<PreviewClosetController> closetController;
    PreviewPart currentActivePreviewController = PreviewPart::Fridge;

    // The one in the loaded scenes, or null.
    static ShopPreviewController* Find();

    void Initialize();
    void DeInitialize();
    void Show();
    void Hide();
    void ShowFridge() { ChangeTo(PreviewPart::Fridge); }
    void ShowBox() { ChangeTo(PreviewPart::Box); }
    void ShowBasket() { ChangeTo(PreviewPart::Basket); }
    void ShowMagnet() { ChangeTo(PreviewPart::Magnet); }
    void ShowMakeUpDesk() { ChangeTo(PreviewPart::MakeUpDesk); }
    void ShowBathRoomDesk() { ChangeTo(PreviewPart::BathRoomDesk); }
    void ShowClosetSkin() { ChangeTo(PreviewPart::Closet); }
    eng::Handle<eng::Transform> GetCameraTargetTransform(PreviewPart part) const;
    IPreviewController* GetProperInitialPreviewController(SetupType setup) const;
    void ChangeActivePreviewController(PreviewPart part, eng::Handle<eng::Transform> cameraTarget);
    // The category table's step for the current part.
    void OnCategoryChanged(ShopCategory category);

    IPreviewController* Part(PreviewPart part) const;
    // Whether the preview camera draws now.
    bool IsShown() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void ChangeTo(PreviewPart part) { ChangeActivePreviewController(part, GetCameraTargetTransform(part)); }
    eng::Routine Change(PreviewPart part, eng::Handle<eng::Transform> cameraTarget);
    void Run(IPreviewController* part, eng::Routine (IPreviewController::*step)(bool), bool isImmediate);
    EventTokens handlers_;
};

// The backdrop image of the preview: the first colour as the shop opens, then a 1 s fade to
// the tab's colour (by the digit in its name).
class PreviewBackgroundColorHandler : public eng::Component {
public:
    ENG_CLONEABLE(PreviewBackgroundColorHandler)
    eng::Color firstTabBackgroundColor{0.81f, 0.90f, 0.95f, 1};
    eng::Color secondTabBackgroundColor{0.96f, 0.89f, 0.78f, 1};
    eng::Color thirdTabBackgroundColor{0.89f, 0.85f, 0.95f, 1};
    eng::Color ColorFor(int index) const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    eng::Handle<eng::ui::Image> image_;
    EventTokens handlers_;
};

// A turntable camera rig; nothing in the game's flow drives it.
class ShopCamera : public eng::Component {
public:
    ENG_CLONEABLE(ShopCamera)
    void OnCloned(const eng::CloneMap& map) override;
    eng::Handle<eng::Transform> shopCameraTransform, cameraRigTransform, shopPlayerTransform;
    eng::Vec3 lookToFlagLocalPosition, lookToPetLocalPosition;
    eng::Handle<eng::Camera> previewCamera;
    float rotationSpeed = 50; // degrees per second

    void ActivateCamera(bool on);
    void StartTurning();
    void StopTurning();
    void TurnToFlag(std::function<void()> onCompleted);
    void TurnToPet(std::function<void()> onCompleted);
    void TurnBack(std::function<void()> onCompleted);

protected:
    void Start() override;

private:
    eng::Routine Turn();
    void TurnTo(const eng::Vec3& cameraLocal, std::function<void()> onCompleted);
    eng::RoutineHandle turning_;
    eng::Vec3 initialLocalPosition;
};

} // namespace game
