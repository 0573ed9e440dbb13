/*
 * Plays the steps between a won level and the won window as coroutines on one component. OnGameWon
 * starts GameWonSequence, which waits for the key to finish and then starts the normal or the
 * bonus steps as a second routine. Steps that need an outside answer clear a flag, send a request
 * and wait until an event handler or callback sets the flag. The won window is shown either
 * directly at the end or by the rank pop-up's signal, and showCanvasSubscribed_ decides which.
 * StopSequence must run before a new sequence starts, so that no old step or connection reaches
 * into it.
 */
#include "game/flow/level_end_manager.h"

#include <cstdint>
#include <memory>
#include <utility>

#include "game/boxes/box_events.h"
#include "game/boxes/fridge_controller.h"
#include "game/config/config_vars.h"
#include "game/config/remote_configuration_system.h"
#include "game/economy/iap_system.h"
#include "game/flow/room_door_fitting.h"
#include "game/framework/camera_system.h"
#include "game/framework/event_manager.h"
#include "game/framework/game_state_events.h"
#include "game/framework/game_wide.h"
#include "game/framework/tovan.h"
#include "game/framework/window_system.h"
#include "game/levels/level_end_events.h"
#include "game/levels/level_system.h"
#include "game/levels/star_bar.h"
#include "game/meta/chest_room_seam.h"
#include "game/meta/ranking_seam.h"
#include "game/placement/input_events.h"
#include "game/publishing/ad_events.h"
#include "game/social/social_events.h"
#include "game/social/social_media_ui_manager.h"
#include "game/ui/fading_window.h"
#include "game/ui/game_won_window.h"
#include "game/ui/level_popups.h"
#include "game/ui/main_windows.h"
#include "platform/assets/assets.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/tween/tween.h"

namespace game {

void LevelEndManager::OnEnable() {
    handlers_ += EventManager::RegisterHandler(this, &LevelEndManager::OnGameWon);
    handlers_ += EventManager::RegisterHandler(this, &LevelEndManager::OnHideNextLevelContinuePopup);
    handlers_ += EventManager::RegisterHandler(this, &LevelEndManager::OnChestRoomClosed);
}

void LevelEndManager::OnDisable() {
    handlers_.Clear();
    StopSequence();
}

void LevelEndManager::StopSequence() {
    // The rank pop-up of an ended sequence must not bring its won window over a later level.
    rankConnection_.Disconnect();
    // The steps run in a routine of their own beside the first one, so stopping just sequence_
    // would leave them going.
    eng::StopAllRoutines(this);
}

// Called from the default controller's spawner loop when a level is built; the level's data plays
// no part.
void LevelEndManager::Spawn(const LevelData&) {
    StopSequence();
}

void LevelEndManager::OnGameWon(const GameWonEvent&) {
    if (!gameObject()->activeInHierarchy() || !enabled()) return;
    // A second win while a sequence runs restarts it from the beginning.
    StopSequence();
    // StopSequence cuts the connection but leaves this flag as it was. Were it still true from the
    // last level, HookRankPopup would not connect and the won window would never be shown.
    showCanvasSubscribed_ = false;
    sequence_ = eng::StartRoutine(this, GameWonSequence());
}

void LevelEndManager::OnHideNextLevelContinuePopup(const OnHideNextLevelContinuePopupEvent&) {
    isContinuePopupDissapperared = true;
}

eng::Routine LevelEndManager::ConsentStep() {
    co_return;
}

// Waits a frame, then for as long as a key is active, before choosing the steps. Without a level
// system the normal steps run.
eng::Routine LevelEndManager::GameWonSequence() {
    co_await eng::NextFrame();
    auto keyFlying = eng::WaitWhile([] { return Seams::Get<IChestRoom>().isKeyActive(); });
    co_await std::move(keyFlying);
    co_await ConsentStep();
    auto* levels = Tovan::GetSystem<LevelSystem>();
    const bool bonus = levels && levels->IsCurrentLevelBonus();
    // This routine ends right after the start, so IsSequenceRunning() has to look at both handles.
    steps_ = eng::StartRoutine(this, bonus ? BonusLevelEndRoutine() : LevelEndRoutine());
}

// Without a pop-up or photo offer the doors close about 3 s after the start, and the ad check
// comes at about 4 s. The camera move starts at 1 s and takes 3.4 s, so it ends at 4.4 s and
// overlaps these steps; the turn is over at 2.5 s.
eng::Routine LevelEndManager::LevelEndRoutine() {
    EventManager::Send(BoxControlResetEvent::Create(nullptr));
    TweenCamera();
    co_await eng::WaitSeconds(kCameraFlightWait);
    // Nobody to show the continue pop-up: nothing would ever close it.
    if (ConfigVars::Instance().IsNewGoogleAdPolicy() &&
        EventManager::HandlerCount<ShowNextLevelContinuePopupEvent>() > 0) {
        // Cleared before the request: the pop-up may close inside it.
        isContinuePopupDissapperared = false;
        EventManager::Send(ShowNextLevelContinuePopupEvent::Create());
        auto closed = eng::WaitUntil([this] { return isContinuePopupDissapperared; });
        co_await std::move(closed);
    }
    co_await PhotoOffer();
    CloseDoors();
    co_await eng::WaitSeconds(kDoorCloseWait);
    CheckForLevelEndInterstitialAd();
    co_await ChestRoomStep();
    ShowWonWindowUnlessRankWaits();
}

// Has no continue pop-up, photo offer or chest room. The doors close 0.6 s in and the won window
// may come at about 2.1 s, while the camera, started at 1.1 s for 3.4 s, moves on until 4.5 s.
eng::Routine LevelEndManager::BonusLevelEndRoutine() {
    EventManager::Send(BoxControlResetEvent::Create(nullptr));
    co_await eng::WaitSeconds(kBonusResetWait);
    if (auto* cameras = Tovan::GetSystem<CameraSystem>())
        if (eng::Camera* camera = cameras->MainCamera()) {
            eng::Transform* t = camera->transform();
            // The target is taken from where the camera stands now: from x = 5 it moves to x = 4.
            eng::tween::Move(t, t->position() - eng::Vec3(1, 0, 0), kCameraMoveTime)
                .SetDelay(kBonusCameraDelay)
                .SetId(eng::TweenId(t));
        }
    CloseDoors();
    co_await eng::WaitSeconds(kBonusDoorCloseWait);
    CheckForLevelEndInterstitialAd();
    ShowWonWindowUnlessRankWaits();
}

void LevelEndManager::CloseDoors() {
    EventManager::Send(CloseFridgeDoorEvent::Create());
    // Connected as soon as the doors close, so a pop-up that slides out during the following waits
    // is not missed.
    HookRankPopup();
}

// Can be called repeatedly: the flag keeps it to one connection per sequence. It does nothing
// while no rank pop-up is active.
void LevelEndManager::HookRankPopup() {
    if (!Seams::Get<IRankingManager>().isRankPopupActive() || showCanvasSubscribed_) return;
    eng::Handle<LevelEndManager> self(this);
    rankConnection_ =
        Seams::Get<IRankingManager>().OnRakingSystemUIPassive.Connect([self](float duration, eng::Ease ease) {
            if (LevelEndManager* m = self.get()) m->ShowCanvas(duration, ease);
        });
    showCanvasSubscribed_ = true;
}

void LevelEndManager::ShowWonWindowUnlessRankWaits() {
    // A rank pop-up that opened after the doors closed is waited for all the same.
    HookRankPopup();
    // The flag stays set after ShowCanvas has run. If the pop-up slid out during the ad or chest
    // room step, the window is already up and is not shown a second time.
    if (showCanvasSubscribed_) return; // the pop-up's slide-out shows the window
    ShowCanvas(0, eng::Ease::Unset);
}

void LevelEndManager::ShowCanvas(float, eng::Ease) {
    // One slide-out shows one window; later signals from the rank pop-up must not bring it back.
    rankConnection_.Disconnect();
    if (auto* windows = Tovan::GetSystem<WindowSystem>())
        IWindowExtentions::Show(windows->ForceGet<GameWonWindow>(), 0.0f);
}

void LevelEndManager::TweenCamera() {
    // Shared with the callback, so a receiver that keeps the callback past this call still has a
    // pair to write to. The pose is read straight after the send, so an answer counts only if it
    // comes within it.
    auto pose = std::make_shared<std::pair<eng::Vec3, eng::Vec3>>();
    EventManager::Send(LevelEndCameraPositionRequestedEvent::Create(
        [pose](const eng::Vec3& position, const eng::Vec3& euler) {
            *pose = {position, euler};
        }));
    auto* cameras = Tovan::GetSystem<CameraSystem>();
    eng::Camera* camera = cameras ? cameras->MainCamera() : nullptr;
    if (!camera) return;
    eng::Transform* t = camera->transform();
    // The camera stops 4 units short of the given pose along x: for (10, 2, 3) it flies to (6, 2,
    // 3). The turn uses the given angles unchanged.
    eng::tween::Move(t, pose->first - eng::Vec3(4, 0, 0), kCameraMoveTime)
        .SetDelay(kCameraStartDelay)
        .SetId(eng::TweenId(t));
    eng::tween::Rotate(t, pose->second, kCameraTurnTime).SetDelay(kCameraStartDelay).SetId(eng::TweenId(t));
}

bool LevelEndManager::IsPhotoOfferDue(const SocialFeatureValues& v, int highestLevelNumber, bool feedActive) {
    // Widened before the subtraction, so even the lowest int cannot overflow.
    const int64_t n = int64_t(highestLevelNumber) - 1;
    // Both limits are inclusive: a level equal to the first or the last index still qualifies.
    if (!feedActive || n < v.LevelEndPhotoTakeOfferFirstLevelIndex ||
        n > v.LevelEndPhotoTakeOfferLastShownLevelIndex)
        return false;
    // No frequency, no offer (and no division by zero).
    if (v.LevelEndPhotoTakeOfferLevelFrequency == 0) return false;
    // With a start level of 4 and a frequency of 3, a highest level of 11 gives n = 10 and 6 % 3 =
    // 0, so the offer is due. At 12, n = 11 leaves a remainder of 1 and there is none.
    return (n - v.SocialFeatureStartLevel) % v.LevelEndPhotoTakeOfferLevelFrequency == 0;
}

SocialMediaUIManager* LevelEndManager::SocialMedia() {
    // Looked up again whenever the remembered manager is gone, so the result can still be null
    // when the scene has none.
    if (!_socialMediaUIManager)
        _socialMediaUIManager.Reset(gameObject()->engine().FindObjectOfType<SocialMediaUIManager>());
    return _socialMediaUIManager.get();
}

bool LevelEndManager::IsSocialMediaLevelEndOfferAvailable() {
    auto* store = Tovan::GetSystem<RemoteConfigurationSystem>();
    auto* levels = Tovan::GetSystem<LevelSystem>();
    // No offer is made while the remote social values are absent.
    if (!store || !levels || !store->SocialFeatureValues) return false;
    SocialMediaUIManager* feed = SocialMedia();
    return IsPhotoOfferDue(*store->SocialFeatureValues, levels->highestLevelNumber,
                           feed && feed->IsSocialMediaActive());
}

eng::Routine LevelEndManager::PhotoOffer() {
    if (!IsSocialMediaLevelEndOfferAvailable()) co_return;
    // Cleared before the request goes out, because a receiver may answer while the event is still
    // being sent.
    socialMediaLevelEndOfferAnswered = false;
    socialMediaLevelEndOfferAccepted = false;
    socialMediaLevelEndPhotoTakingCompleted = false;
    EventManager::Send(PhotoOfferPopupShowedEvent::Create());
    eng::Handle<LevelEndManager> self(this);
    // The receiver may keep these callbacks longer than this component lives, so they go through a
    // handle.
    auto answered = [self](bool accepted) {
        if (LevelEndManager* m = self.get()) m->OnSocialMediaLevelEndOfferAnswered(accepted);
    };
    auto completed = [self] {
        if (LevelEndManager* m = self.get()) m->OnSocialMediaLevelEndOfferPhotoTakingCompleted();
    };
    if (EventManager::HandlerCount<SocialMediaLevelEndOfferRequestedEvent>() == 0)
        answered(false); // no feed to answer: a no
    else
        EventManager::Send(SocialMediaLevelEndOfferRequestedEvent::Create(answered, completed));
    // There is no time limit here or on the photo: the sequence stands until the callback comes or
    // StopSequence ends it.
    auto answer = eng::WaitUntil([this] { return socialMediaLevelEndOfferAnswered; });
    co_await std::move(answer);
    if (!socialMediaLevelEndOfferAccepted) co_return;
    auto photo = eng::WaitUntil([this] { return socialMediaLevelEndPhotoTakingCompleted; });
    co_await std::move(photo);
}

void LevelEndManager::OnSocialMediaLevelEndOfferAnswered(bool isAccepted) {
    socialMediaLevelEndOfferAnswered = true;
    socialMediaLevelEndOfferAccepted = isAccepted;
    EventManager::Send(PhotoOfferCompletedEvent::Create(std::string(isAccepted ? "Accepted" : "Rejected")));
}

void LevelEndManager::OnSocialMediaLevelEndOfferPhotoTakingCompleted() {
    socialMediaLevelEndPhotoTakingCompleted = true;
}

eng::Routine LevelEndManager::ChestRoomStep() {
    // True from the start, so the wait at the end passes when no room is shown. It turns false
    // before ShowChestRoom, so a close that happens inside that call is not lost.
    chestRoomClosed = true;
    auto* store = Tovan::GetSystem<RemoteConfigurationSystem>();
    // The outer member is a config entry that may be absent, the inner one its switch; an absent
    // entry counts as off.
    const bool roomOn = store && store->IsChestRoomActive && store->IsChestRoomActive->IsChestRoomActive;
    IChestRoom& room = Seams::Get<IChestRoom>();
    if (roomOn && room.CanShowChestRoom() && room.isEnoughKeyCollected()) {
        chestRoomClosed = false;
        room.ShowChestRoom(kChestRoomAppearTime);
    }
    auto closed = eng::WaitUntil([this] { return chestRoomClosed; });
    co_await std::move(closed);
}

void LevelEndManager::OnChestRoomClosed(const ChestRoomClosedEvent&) {
    IChestRoom& room = Seams::Get<IChestRoom>();
    // The prize is shown before the flag lets the sequence go on to the won window.
    if (room.bestPrizeOwned()) room.ShowBestPrizeInSkinShop();
    chestRoomClosed = true;
}

// Sends at most one request. A fully ended level looks only at the level-end entry, and if that
// one is off the next-button entry is not tried instead.
void LevelEndManager::CheckForLevelEndInterstitialAd() {
    if (IAPSystem::IsNoAds()) return;
    auto* store = Tovan::GetSystem<RemoteConfigurationSystem>();
    auto* levels = Tovan::GetSystem<LevelSystem>();
    if (!store || !levels) return;
    if (levels->IsLevelEndedFully) {
        if (store->IsLevelEndInterActive && store->IsLevelEndInterActive->triggerAd)
            EventManager::Send(ShowInterstitialAdEvent::Create(InterstitialAdType::Level,
                                                               InterstitialType::Level_end_popup_inter,
                                                               std::string("level_end_inter")));
    } else if (store->IsNextButtonInterActive && store->IsNextButtonInterActive->triggerAd) {
        EventManager::Send(ShowInterstitialAdEvent::Create(InterstitialAdType::Level,
                                                           InterstitialType::Next_level_button_inter,
                                                           std::string("next_level_button_inter")));
    }
}

// The fitters receive their templates after AddComponent has returned, so nothing that runs inside
// that call can rely on them.
void AddLevelEndParts(eng::GameObject& host) {
    eng::Engine& engine = host.engine();
    engine.CreateGameObject("LevelEndManager", host.transform())->AddComponent<LevelEndManager>();
    auto doors = std::make_shared<DoorTemplates>();
    doors->LoadFolder(eng::Assets::Root() / "Templates");
    engine.CreateGameObject("FridgeDoors", host.transform())->AddComponent<FridgeDoorFitter>()->templates =
        std::move(doors);
    auto roomDoors = std::make_shared<RoomDoorTemplates>();
    roomDoors->LoadFolder(eng::Assets::Root() / "Templates");
    engine.CreateGameObject("RoomDoors", host.transform())->AddComponent<RoomDoorFitter>()->templates =
        std::move(roomDoors);
    BuildInGameStarPanel(engine);
}

} // namespace game
