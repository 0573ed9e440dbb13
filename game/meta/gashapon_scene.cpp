/*
 * Builds the capsule machine in code: its meshes, capsule, rewards, canvas wiring and the trophy
 * room beside it. BuildGashaponMachine drives everything. It reads the reward and trophy data,
 * creates the 3D parts and reward objects, then lets BuildScreen and BuildTrophyRoom connect them
 * to the canvas. The GashaponController is the shared hub: earlier steps fill its fields and later
 * ones read them, so the order of the steps matters. Data that cannot be read leaves the machine
 * with empty lists instead of stopping the build.
 */
#include "game/meta/gashapon_scene.h"

#include "game/framework/constants.h"
#include "game/framework/swipe_manager.h"
#include "game/levels/level_json.h"
#include "game/levels/template_mesh.h"
#include "game/meta/gashapon_animation.h"
#include "game/meta/gashapon_controller.h"
#include "game/meta/template_canvas.h"
#include "game/meta/trophy_gift.h"
#include "game/meta/trophy_room.h"
#include "platform/assets/assets.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/json/json.h"
#include "platform/render/material.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/text_mesh.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace game {

namespace {

constexpr const char* kRewardsAddress = "Settings/GashaponRewards";
constexpr const char* kTrophiesAddress = "Settings/TrophyObjectsData";
constexpr const char* kCanvasAddress = "Windows/GashaponCanvas";

// Loads a text asset, parses it as JSON and reads it into `out`, logging each problem with its
// field. The result is true only when the asset exists and no problem was recorded. After a
// failure `out` may be partly filled, so both callers reset it to an empty value.
template <class T> bool ReadAsset(const char* address, T& out) {
    auto asset = eng::Assets::Load<eng::TextAsset>(address);
    bool ok = false;
    if (const eng::TextAsset* text = asset.asset()) {
        LevelProblems problems;
        eng::Json doc;
        if (level_json::ParseDocument(text->text, doc, problems))
            level_json::ReadValue(doc, out, "", problems);
        ok = problems.empty();
        for (const LevelProblem& p : problems)
            eng::Log::ErrorF("The capsule machine data in '{0}' at '{1}': {2}", address, p.field, p.message);
    } else {
        eng::Log::Warning(std::string("No capsule machine data at '") + address + "'");
    }
    // Released on both paths, and only after parsing, because the parser works on the asset's own
    // text.
    asset.Release();
    return ok;
}

eng::MaterialPtr Colour(const std::string& html, float alpha = 1.0f) {
    eng::Color c = Constants::ParseHtmlString(html);
    // A parsed colour with zero alpha is replaced by white. The alpha in the string has no other
    // effect, since the parameter overwrites it on the next line.
    if (c.a <= 0) c = eng::Color::White();
    c.a = alpha;
    auto m = eng::MakeMaterial("Capsule " + html, c);
    // Transparency is switched on at creation only for an alpha below 1, so a shape meant to fade
    // later has to start below 1, as the fader does with 0.
    if (alpha < 1.0f) m->SetTransparent(true);
    return m;
}

// Creates a holder at `at` and hangs the coloured mesh under it. The holder is returned, not the
// mesh object, so callers can turn it as a whole, but a renderer has to be looked up in its
// children.
eng::GameObject* Shape(eng::Transform* parent, const std::string& name, MeshKind kind, eng::Vec3 size,
                       const std::string& colour, eng::Vec3 at, float alpha = 1.0f) {
    eng::GameObject* holder = eng::Engine::Current().CreateGameObject(name, parent);
    holder->transform()->SetLocalPosition(at);
    template_mesh::AddShape(eng::Engine::Current(), holder->transform(), name + "Mesh", kind, size,
                            Colour(colour, alpha));
    return holder;
}

// The machine: base, dome with its balls, crank and chute. Returns the crank.
eng::Transform* BuildBody(eng::Transform* body) {
    Shape(body, "Base", MeshKind::RoundedBox, {1.3f, 0.9f, 1.1f}, "#D81B60", {0, -1.35f, 0});
    Shape(body, "Neck", MeshKind::Cylinder, {0.9f, 0.15f, 0.9f}, "#AD1457", {0, -0.47f, 0});
    const char* balls[] = {"#FFEB3B", "#42A5F5", "#66BB6A", "#FF7043",
                           "#AB47BC", "#26C6DA", "#FFA726", "#EC407A"};
    // Counts on across the layers, 5 + 4 + 3 = 12 balls, so names stay unique. Ball 8 starts the
    // eight colours again.
    int n = 0;
    for (int layer = 0; layer < 3; ++layer)
        for (int i = 0; i < 5 - layer; ++i, ++n) {
            // Centres each row on x = 0: the bottom layer runs from -0.48 to 0.48, the next from
            // -0.36 to 0.36 and the top from -0.24 to 0.24.
            const float x = (float(i) - float(4 - layer) * 0.5f) * 0.24f;
            // Neighbours alternate in depth, which staggers balls that are 0.22 wide and only 0.24
            // apart.
            const float z = (n % 2 == 0 ? -0.1f : 0.12f);
            Shape(body, "Ball" + std::to_string(n), MeshKind::Sphere, {0.22f, 0.22f, 0.22f}, balls[n % 8],
                  {x, -0.32f + float(layer) * 0.2f, z});
        }
    // At 0.35 alpha the dome lets the balls inside show through.
    Shape(body, "Dome", MeshKind::Sphere, {1.25f, 1.25f, 1.25f}, "#BBDEFB", {0, -0.45f, 0}, 0.35f);
    Shape(body, "Cap", MeshKind::Cylinder, {0.35f, 0.12f, 0.35f}, "#AD1457", {0, 0.16f, 0});
    Shape(body, "Chute", MeshKind::Box, {0.4f, 0.3f, 0.2f}, "#4A148C", {0, -1.62f, -0.56f});
    // The crank has its own object so that disc and handle turn together. The disc's 90 degree
    // tilt sits on its own holder, which leaves the crank's rotation free for the animation
    // controller that receives it.
    eng::GameObject* crank = eng::Engine::Current().CreateGameObject("Crank", body);
    crank->transform()->SetLocalPosition({0, -1.15f, -0.58f});
    Shape(crank->transform(), "CrankDisc", MeshKind::Cylinder, {0.38f, 0.08f, 0.38f}, "#FFFFFF",
          {0, -0.04f, 0})
        ->transform()
        ->SetLocalEulerAngles({90, 0, 0});
    Shape(crank->transform(), "CrankHandle", MeshKind::Box, {0.34f, 0.07f, 0.07f}, "#FFC107", {0, 0, -0.06f});
    return crank->transform();
}

// Creates one reward object under `point`, with the component and the look its kind asks for. An
// unknown kind gives nullptr, which the caller leaves out of the group. A trophy without a look is
// still returned, just without a mesh, so it can be drawn like the others.
GashaponReward* AddReward(eng::Transform* point, const CapsuleRewardEntry& e,
                          const TrophyObjectsData& trophies) {
    eng::Engine& engine = eng::Engine::Current();
    eng::GameObject* go = engine.CreateGameObject(
        e.kind + "_" + std::string(SetupTypeName(e.setup)) + "_" + std::to_string(e.id), point);
    GashaponReward* reward = nullptr;
    if (e.kind == "Money") {
        reward = go->AddComponent<GashaponMoneyReward>();
        Shape(go->transform(), "Coin", MeshKind::Cylinder, {0.4f, 0.08f, 0.4f}, "#FFC107", {0, 0, 0})
            ->transform()
            ->SetLocalEulerAngles({90, 0, 0});
    } else if (e.kind == "Undo") {
        reward = go->AddComponent<GashaponUndoReward>();
        Shape(go->transform(), "Arrow", MeshKind::RoundedBox, {0.4f, 0.3f, 0.1f}, "#42A5F5", {0, 0, 0});
    } else if (e.kind == "Trophy") {
        reward = go->AddComponent<GashaponTrophyReward>();
        const TrophyObjectData* t = trophies.Find(e.setup, e.id);
        if (t) {
            // The mesh holder is lowered by half the trophy's height, for example to -0.3 for a
            // height of 0.6. Capsule rotation and scale go on the reward object above it, so this
            // offset turns and scales along with them.
            Shape(go->transform(), t->name.empty() ? "Trophy" : t->name, t->look.mesh, t->size, t->look.color,
                  {0, -t->size.y * 0.5f, 0});
            go->transform()->SetLocalEulerAngles(t->capsuleRot);
            go->transform()->SetLocalScale(t->capsuleScale);
        } else {
            eng::Log::Warning("No trophy look for " + std::string(SetupTypeName(e.setup)) + " " +
                              std::to_string(e.id));
        }
    } else {
        eng::Log::Warning("Unknown capsule reward kind '" + e.kind + "' left out");
        // The object was created before the kind was checked, so it has to be removed here or an
        // empty one would stay under the reward point.
        engine.Destroy(go);
        return nullptr;
    }
    // Id and setup type are set for every kind; BuildTrophyRoom later finds the trophy rewards by
    // this pair.
    reward->m_RewardID = e.id;
    reward->m_RewardSetupType = e.setup;
    return reward;
}

// Builds the canvas under the machine's root and stores its widgets in the controller by path. The
// paths must match the object names in the canvas asset. The controller's configuration has to be
// loaded before this call, because the token panel and the badge take it from there.
TemplateCanvas BuildScreen(eng::GameObject& root, GashaponController& c) {
    TemplateCanvas parts = TemplateCanvas::Build(kCanvasAddress, "GashaponCanvas", root.transform());
    // Without a canvas the controller's widget fields stay unset, and the empty result tells
    // BuildTrophyRoom to skip its own wiring.
    if (!parts) return parts;
    c.m_OpenButton = parts.Get<eng::ui::Button>("GashaponOpenButton");
    c.m_GashaponScreen.Reset(parts.Find("GashaponScreen"));
    c.m_IdlePanel.Reset(parts.Find("GashaponScreen/MachinePanel/IdlePanel"));
    c.m_SpinGashaponButton = parts.Get<eng::ui::Button>("GashaponScreen/MachinePanel/IdlePanel/SpinButton");
    c.m_SpinGashaCostText =
        parts.Get<eng::ui::Text>("GashaponScreen/MachinePanel/IdlePanel/SpinButton/CostText");
    c.m_ClaimButtonShine.Reset(parts.Find("GashaponScreen/MachinePanel/IdlePanel/SpinButton/Shine"));
    c.m_RewardedSpinGashaponButton =
        parts.Get<eng::ui::Button>("GashaponScreen/MachinePanel/IdlePanel/RewardedSpinButton");
    c.m_SpinRWCounterText =
        parts.Get<eng::ui::Text>("GashaponScreen/MachinePanel/IdlePanel/RewardedSpinButton/CounterText");
    c.m_ExitButton = parts.Get<eng::ui::Button>("GashaponScreen/GashaponExitButton");
    c.m_TrophyRoomButton =
        parts.Get<eng::ui::Button>("GashaponScreen/MachinePanel/IdlePanel/TrophyRoomButton");
    if (eng::GameObject* w = parts.Find("GashaponScreen/WarningText"))
        c.m_WarningText.Reset(w->GetComponent<eng::ui::CanvasGroup>());
    c.m_FinalPanel.Reset(parts.Find("GashaponScreen/FinalPanel"));
    c.m_RewardLabelText = parts.Get<eng::ui::Text>("GashaponScreen/FinalPanel/RewardLabel");
    c.m_RewardClaimButton = parts.Get<eng::ui::Button>("GashaponScreen/FinalPanel/RewardClaimButton");
    if (eng::GameObject* spin = parts.Find("GashaponScreen/MachinePanel/IdlePanel/SpinButton")) {
        c.m_SpinButtonRectTransform.Reset(eng::ui::GetRect(spin));
        // A fixed position, not read from the rect, so moving the button in the canvas asset means
        // changing this value too.
        c.m_SpinButtonDefaultPos = {0, 330};
    }

    // The token panel and the open button sit at the top of the canvas, not under GashaponScreen,
    // so hiding the screen object does not hide them.
    if (eng::GameObject* panel = parts.Find("TokenPanel")) {
        auto* tokens = panel->AddComponent<GashaponCurrencyController>();
        tokens->m_GashaponConfiguration = c.m_GashaponConfiguration;
        tokens->m_GashaTokenCanvasGroup.Reset(panel->GetComponent<eng::ui::CanvasGroup>());
        if (eng::GameObject* image = parts.Find("TokenPanel/TokenImage"))
            tokens->m_GashaTokenCurrencyImageRectTransform.Reset(eng::ui::GetRect(image));
        tokens->m_GashaTokenAmountText = parts.Get<eng::ui::Text>("TokenPanel/TokenAmountText");
    }
    if (eng::GameObject* open = parts.Find("GashaponOpenButton")) {
        auto* badge = open->AddComponent<GashaponOpenButtonController>();
        badge->m_GashaponConfigurationData = c.m_GashaponConfiguration;
        badge->m_WarningSpriteObject.Reset(parts.Find("GashaponOpenButton/Badge"));
        badge->m_GashaponOpenButton = parts.Get<eng::ui::Button>("GashaponOpenButton");
    }
    return parts;
}

// ---- the trophy room ----

// Where the room stands beside the machine on the stage, and how the locker's faces hold
// their five places: three on the top shelf, two below.
constexpr eng::Vec3 kRoomAt{6, 0, 0};
// Shares the room's x of 6, but stands lower and 0.4 further from the player; smaller z is nearer.
constexpr eng::Vec3 kLockerAt{6, -1.16f, 0.4f};
constexpr float kLockerScale = 0.75f;
// Half the 2.0 deep core plus half the 0.04 thick panel gives 1.02, so a panel lies flush on the
// core. It is measured before kLockerScale is applied.
constexpr float kFaceDepth = 1.02f;
// The order here is the order of the trophy points in each part. The two heights sit 0.02 above
// the board positions 0.33 and -0.57 in BuildTrophyRoom, so change them together.
constexpr eng::Vec3 kPlaces[] = {
    {-0.6f, 0.35f, 0}, {0, 0.35f, 0}, {0.6f, 0.35f, 0}, {-0.3f, -0.55f, 0}, {0.3f, -0.55f, 0}};
// One colour for each of the four faces; the face loop indexes this directly, so more faces need
// more entries.
constexpr const char* kFaceColours[] = {"#80CBC4", "#F8BBD0", "#B3E5FC", "#D1C4E9"};

// Builds place `j` of a face: an item point, a glass case with its trigger, and three stars. `j`
// must be a valid index into kPlaces. The place and its trigger hold handles to each other, so
// both links have to be set.
LockerTrophyPoint* BuildPlace(eng::Transform* face, int j) {
    eng::Engine& engine = eng::Engine::Current();
    eng::GameObject* go = engine.CreateGameObject("Place" + std::to_string(j), face);
    // Moves the place 0.25 out from the panel centre, to z = -1.27 in the face's space, which puts
    // it over the shelf board.
    go->transform()->SetLocalPosition(kPlaces[j] + eng::Vec3(0, 0, -kFaceDepth - 0.25f));
    auto* place = go->AddComponent<LockerTrophyPoint>();
    eng::GameObject* item = engine.CreateGameObject("ItemPoint", go->transform());
    item->transform()->SetLocalPosition({0, 0.2f, 0});
    place->m_ItemReferencePoint.Reset(item->transform());
    eng::GameObject* glass = engine.CreateGameObject("Glass", go->transform());
    Shape(glass->transform(), "GlassCase", MeshKind::Box, {0.46f, 0.5f, 0.46f}, "#E1F5FE", {0, -0.02f, 0},
          0.3f);
    auto* trigger = go->AddComponent<TrophyPointTrigger>();
    trigger->m_Glass.Reset(glass->transform());
    trigger->m_MyLockerTrophyPointScript.Reset(place);
    place->m_TrophyPointTriggerScript.Reset(trigger);
    eng::GameObject* stars = engine.CreateGameObject("Stars", go->transform());
    stars->transform()->SetLocalPosition({0, 0.25f, -0.1f});
    // The stars stand at x = -0.32, 0 and 0.32, with the middle one 0.1 higher, forming a small
    // arch.
    for (int k = 0; k < 3; ++k)
        Shape(stars->transform(), "Star" + std::to_string(k), MeshKind::Sphere, {0.08f, 0.08f, 0.08f},
              "#FFEB3B", {0.32f * float(k - 1), k == 1 ? 0.32f : 0.22f, 0});
    stars->SetActive(false);
    place->m_ThreeStarAnimation.Reset(stars);
    // The whole place is handed back inactive, so an unused one shows neither glass nor stars.
    go->SetActive(false);
    return place;
}

// Builds the locker, the dimming pane, the trophy lists, the room switcher, the gift panel and the
// confetti. It must run after the rewards exist and after BuildScreen, because it searches the
// controller's reward groups and copies its trophy room button. `data` must not be null, while
// `parts` may be empty.
void BuildTrophyRoom(eng::Transform* stage, GashaponController& c,
                     std::shared_ptr<const TrophyObjectsData> data, const TemplateCanvas& parts) {
    eng::Engine& engine = eng::Engine::Current();
    eng::GameObject* room = engine.CreateGameObject("TrophyRoom", stage);
    room->AddComponent<SwipeManager>();
    auto* locker = room->AddComponent<LockerController>();
    locker->m_TrophyObjectData = data;

    eng::GameObject* body = engine.CreateGameObject("Locker", room->transform());
    body->transform()->SetLocalPosition(kLockerAt);
    body->transform()->SetLocalScale(eng::Vec3::One() * kLockerScale);
    Shape(body->transform(), "Plinth", MeshKind::Cylinder, {2.6f, 0.2f, 2.6f}, "#5D4037", {0, -1.3f, 0});
    // Only the shelf is handed to the locker for turning. The plinth and the concept label hang on
    // the body instead, so they stay still while the faces go round.
    eng::GameObject* shelf = engine.CreateGameObject("Shelf", body->transform());
    locker->m_RotateableShelf.Reset(shelf->transform());
    Shape(shelf->transform(), "Core", MeshKind::Box, {2.0f, 2.2f, 2.0f}, "#8D6E63", {0, -1.1f, 0});
    for (int f = 0; f < 4; ++f) {
        eng::GameObject* face = engine.CreateGameObject("Face" + std::to_string(f), shelf->transform());
        // The faces are turned by 0, 90, 180 and 270 degrees, so the same local offsets along -z
        // land on each side of the core.
        face->transform()->SetLocalEulerAngles({0, 90.0f * float(f), 0});
        Shape(face->transform(), "Panel", MeshKind::Box, {1.9f, 2.1f, 0.04f}, kFaceColours[f],
              {0, -1.05f, -kFaceDepth});
        for (float y : {0.33f, -0.57f})
            Shape(face->transform(), "Board", MeshKind::Box, {1.7f, 0.05f, 0.45f}, "#6D4C41",
                  {0, y, -kFaceDepth - 0.22f});
        auto* part = face->AddComponent<LockerTrophyPart>();
        part->m_TrophyObjectData = data;
        // The handles are added in kPlaces order, so a point's index in the part equals its place
        // number.
        for (int j = 0; j < int(std::size(kPlaces)); ++j)
            part->m_TrophyPoints.emplace_back(BuildPlace(face->transform(), j));
        locker->m_LockerTrophyPartScripts.emplace_back(part);
    }
    eng::GameObject* label = engine.CreateGameObject("ConceptLabel", body->transform());
    label->transform()->SetLocalPosition({0, 1.45f, -1.1f});
    auto* text = label->AddComponent<eng::TextMesh>();
    text->SetCharacterSize(0.09f);
    text->SetFontSize(48);
    text->SetColor(eng::Color::White());
    locker->m_CurrentConceptText.Reset(text);

    eng::GameObject* claim = engine.CreateGameObject("ClaimPoint", room->transform());
    // The room object itself is not moved, so positions under it add kRoomAt themselves; this one
    // ends up at (6, -1.1, -1.2). Hanging it on the room instead of the body also keeps it out of
    // the locker's scale.
    claim->transform()->SetLocalPosition(kRoomAt + eng::Vec3(0, -1.1f, -1.2f));
    claim->transform()->SetLocalScale(eng::Vec3::One() * 1.2f);
    locker->m_LockerClaimPoint.Reset(claim->transform());

    // One dim pane behind whatever is shown: the capsule (0) or the trophy's glass (1).
    eng::GameObject* fader =
        Shape(stage, "Fader", MeshKind::Box, {14, 14, 0.01f}, "#000000", {0, 0, -1.1f}, 0.0f);
    // Shape returned the holder, so the renderer that is to fade is found on the mesh below it.
    locker->m_FaderSprite.Reset(fader->GetComponentInChildren<eng::MeshRenderer>());
    // The depths put the pane behind what is shown: -1.1 lies between the crank handle at about
    // -0.64 and the opened capsule at -1.3, and -0.95 lies behind the claim point at -1.2.
    locker->m_GashaponFaderPosArray = {{0, -6, -1.1f}, kRoomAt + eng::Vec3(0, -6, -0.95f)};

    // The collections in the data's order, each with its trophies by id.
    for (const ConceptTrophyRewards& collection : data->allTrophyObjects) {
        LockerController::TrophyConceptType type;
        type.conceptNameOnLocker = collection.conceptNameOnLocker;
        for (const TrophyObjectData& t : collection.conceptObjectDataList) {
            // Looks through all groups for the trophy reward with this setup type and id. The
            // search does not stop at a match, so with duplicates the last one is kept.
            eng::Handle<GashaponTrophyReward> found;
            for (const GashaponRewardGroup& g : c.m_AllGashaponRewards)
                for (const auto& r : g.rewardsList)
                    if (auto* trophy = dynamic_cast<GashaponTrophyReward*>(r.get());
                        trophy && trophy->GetSetupType() == collection.conceptType &&
                        trophy->GetRewardID() == t.trophyID)
                        found.Reset(trophy);
            // The first trophy found supplies the parent. Rewards are all created under the one
            // reward point, so it makes no difference which one that is; with no match it stays
            // empty.
            if (found && !type.trophyRewardsParent)
                type.trophyRewardsParent.Reset(found->transform()->parent());
            // An empty handle is added too, so positions in this list keep matching the
            // collection's data. Three trophies with the second missing from the machine give
            // three entries, the middle one empty.
            type.trophyRewardsList.push_back(found);
        }
        locker->m_TrophyConceptTypesArray.push_back(std::move(type));
    }

    auto* switcher = c.gameObject()->AddComponent<LockerRoomController>();
    // This holds the stage's transform, not a camera's, so whatever moves it carries the machine
    // and the room together.
    switcher->m_GashaponCamera.Reset(stage);
    switcher->m_TrophyCameraPos = kRoomAt;
    switcher->m_LockerControllerScript.Reset(locker);
    switcher->m_LockerObject.Reset(body);
    switcher->m_TrophyRoomButton = c.m_TrophyRoomButton;
    // The locker and the switcher's scene links are complete by now. Without a canvas the buttons,
    // the gift panel and the confetti are left out.
    if (!parts) return;
    switcher->m_GashaponButton =
        parts.Get<eng::ui::Button>("GashaponScreen/TrophyRoomPanel/GashaponBackButton");
    switcher->m_GashaponUI.Reset(parts.Find("GashaponScreen/MachinePanel"));
    switcher->m_TransitionFader = parts.Get<eng::ui::Image>("GashaponScreen/TransitionFader");

    auto* gift = parts.root()->AddComponent<GashaponTrophyGiftSystem>();
    gift->m_GashaponConfiguration = c.m_GashaponConfiguration;
    // Ends in a slash because names are appended to it; the panel itself is therefore looked up
    // with its path written out.
    const std::string panel = "GashaponScreen/TrophyRoomPanel/ProgressPanel/";
    if (eng::GameObject* p = parts.Find("GashaponScreen/TrophyRoomPanel/ProgressPanel"))
        gift->m_CanvasGroup.Reset(p->GetComponent<eng::ui::CanvasGroup>());
    if (eng::GameObject* g = parts.Find(panel + "ProgressGroup"))
        gift->m_ProgressBarCanvasGroup.Reset(g->GetComponent<eng::ui::CanvasGroup>());
    if (eng::GameObject* g = parts.Find(panel + "CompletedGroup"))
        gift->m_CompletedCollectionCanvasGroup.Reset(g->GetComponent<eng::ui::CanvasGroup>());
    gift->m_GiftTempProgressBar = parts.Get<eng::ui::Image>(panel + "ProgressGroup/BarBack/TempBar");
    gift->m_GiftProgressBar = parts.Get<eng::ui::Image>(panel + "ProgressGroup/BarBack/Bar");
    gift->m_GiftProgressBarItemAmountText =
        parts.Get<eng::ui::Text>(panel + "ProgressGroup/BarBack/AmountText");
    gift->m_GiftPanelConceptText = parts.Get<eng::ui::Text>(panel + "ConceptText");
    if (eng::GameObject* box = parts.Find(panel + "GiftBox"))
        gift->m_GiftBoxImageRectTransform.Reset(eng::ui::GetRect(box));
    gift->m_GiftBoxLid = parts.Get<eng::ui::Image>(panel + "GiftBox/Lid");
    gift->m_OpenGiftBoxTButton = parts.Get<eng::ui::Button>(panel + "GiftBox/OpenGiftButton");
    gift->m_ClaimGiftButtonText = parts.Get<eng::ui::Text>(panel + "GiftBox/OpenGiftButton/Label");
    // Scaled to nothing, the button neither shows nor offers an area to press until something
    // scales it up.
    if (eng::ui::Button* open = gift->m_OpenGiftBoxTButton.get())
        open->transform()->SetLocalScale(eng::Vec3::Zero());
    const std::string layer = "GashaponScreen/GiftLayer/";
    gift->m_GiftBoxScreenFader = parts.Get<eng::ui::Image>(layer + "GiftFader");
    if (eng::GameObject* point = parts.Find(layer + "GiftShowPoint"))
        gift->m_GiftBoxShowPoint.Reset(eng::ui::GetRect(point));
    if (eng::GameObject* g = parts.Find(layer + "GiftRewardPanel"))
        gift->m_RewardShowCanvasGroup.Reset(g->GetComponent<eng::ui::CanvasGroup>());
    if (eng::GameObject* l = parts.Find(layer + "GiftRewardPanel/Layout")) {
        gift->m_RewardsLayoutTransform.Reset(eng::ui::GetRect(l));
        // The layout doubles as the spot where the money appears, so moving it moves both.
        gift->m_MoneySpawnPoint.Reset(eng::ui::GetRect(l));
        // The reward layout starts at zero scale as well, keeping its rows and claim button out of
        // sight until it is scaled up.
        l->transform()->SetLocalScale(eng::Vec3::Zero());
    }
    gift->m_MoneyReward.Reset(parts.Find(layer + "GiftRewardPanel/Layout/MoneyRow"));
    gift->m_UndoReward.Reset(parts.Find(layer + "GiftRewardPanel/Layout/UndoRow"));
    gift->m_MoneyRewardAmount = parts.Get<eng::ui::Text>(layer + "GiftRewardPanel/Layout/MoneyRow/Amount");
    gift->m_UndoRewardAmount = parts.Get<eng::ui::Text>(layer + "GiftRewardPanel/Layout/UndoRow/Amount");
    gift->m_ClaimRewardsButton = parts.Get<eng::ui::Button>(layer + "GiftRewardPanel/Layout/ClaimGiftButton");
    gift->m_GashaponButtonObject.Reset(parts.Find("GashaponScreen/TrophyRoomPanel/GashaponBackButton"));
    gift->m_ExitGashaponButtonObject.Reset(parts.Find("GashaponScreen/GashaponExitButton"));
    gift->m_RewarPanelAlphaValue = 120; // the confetti shows through

    eng::GameObject* confetti = engine.CreateGameObject("Confetti", room->transform());
    confetti->transform()->SetLocalPosition(kRoomAt + eng::Vec3(0, 0.2f, -1.6f));
    auto* particles = confetti->AddComponent<eng::ParticleSystem>();
    // With no looping, no play on awake and a rate of 0, the confetti emits nothing by itself; the
    // gift system gets the handle to set it off.
    particles->main().loop = false;
    particles->main().playOnAwake = false;
    particles->main().startLifetime = 1.6f;
    particles->main().startSpeed = 2.2f;
    particles->main().startSize = 0.09f;
    particles->main().gravityModifier = 0.35f;
    particles->main().startColor = Constants::ParseHtmlString("#FFD54F");
    particles->emission().rateOverTime = 0;
    particles->shape().angle = 40;
    particles->shape().radius = 0.2f;
    gift->m_ConfettiParticle.Reset(particles);
}
} // namespace

// Returns the first trophy matching both setup type and id, so ids need to be unique only within
// one setup. Several collections may share a setup, as the search goes on to the next one. The
// pointer leads into this object's own lists and is valid only while they live unchanged; no match
// gives nullptr.
const TrophyObjectData* TrophyObjectsData::Find(SetupType setup, int id) const {
    for (const ConceptTrophyRewards& c : allTrophyObjects)
        if (c.conceptType == setup)
            for (const TrophyObjectData& t : c.conceptObjectDataList)
                if (t.trophyID == id) return &t;
    return nullptr;
}

// A read with any problem yields an empty set, so a half-read list is not used. Each trophy then
// logs a warning in AddReward and has no mesh.
TrophyObjectsData TrophyObjectsData::Load() {
    TrophyObjectsData data;
    if (!ReadAsset(kTrophiesAddress, data)) data = {};
    return data;
}

// Builds the whole machine under `parent` and returns its controller, which lives on the new root
// object. Rewards come first, then the screen, then the trophy room, since each step reads what
// the earlier ones stored.
GashaponController* BuildGashaponMachine(eng::Transform* parent) {
    eng::Engine& engine = eng::Engine::Current();
    eng::GameObject* root = engine.CreateGameObject("GashaponMachine", parent);
    // The root stays inactive until the last line, so no component below it is active while its
    // references are still being filled.
    root->SetActive(false);
    auto* c = root->AddComponent<GashaponController>();
    c->m_GashaponConfiguration = GashaponConfiguration::Load();

    GashaponRewardsData rewards;
    // A failed read leaves no reward groups, and the machine is still built, only with nothing to
    // draw.
    if (!ReadAsset(kRewardsAddress, rewards)) rewards = {};
    // One read-only copy is shared by the locker and its four parts, and lives as long as one of
    // them holds it.
    auto trophies = std::make_shared<const TrophyObjectsData>(TrophyObjectsData::Load());

    eng::GameObject* layer = engine.CreateGameObject("GashaponEnvironment", root->transform());
    c->m_EnvironmentLayer.Reset(layer);
    Shape(layer->transform(), "Backdrop", MeshKind::Box, {14, 14, 0.1f}, "#6A1B9A", {0, -6.5f, 2.5f});
    // The machine and the trophy room stand on one stage, which moves to show either.
    eng::GameObject* stage = engine.CreateGameObject("Stage", layer->transform());
    eng::GameObject* body = engine.CreateGameObject("Body", stage->transform());
    body->transform()->SetLocalPosition({0, 0.55f, 0});
    eng::Transform* crank = BuildBody(body->transform());

    auto* anim = layer->AddComponent<GashaponAnimationController>();
    // A loop count of zero or less in the data becomes 1, so the machine works through at least
    // one loop.
    anim->m_GashaponWorkLoopCount = std::max(1, rewards.workLoopCount);
    anim->m_Crank.Reset(crank);
    anim->m_Body.Reset(body->transform());
    c->m_GashaponAnimationController.Reset(anim);

    // The capsule drops from the chute, jumps towards the player and opens on its reward.
    eng::GameObject* capsule = engine.CreateGameObject("DummyCapsule", stage->transform());
    // This matches the chute: the body is raised by 0.55, which puts the chute at y = 0.55 - 1.62
    // = -1.07 and z = -0.56 on the stage. Moving the body or the chute means moving this too.
    capsule->transform()->SetLocalPosition({0, -1.0f, -0.5f});
    Shape(capsule->transform(), "Top", MeshKind::Sphere, {0.36f, 0.36f, 0.36f}, "#FFEB3B", {0, 0.02f, 0});
    Shape(capsule->transform(), "Bottom", MeshKind::Sphere, {0.37f, 0.3f, 0.37f}, "#FFFFFF", {0, -0.06f, 0});
    c->m_DummyCapsule.Reset(capsule->transform());
    // From its start the capsule drops 0.2 and comes 0.25 nearer to the player.
    c->m_DummyCapsuleFallPos = {0, -1.2f, -0.75f};
    auto* ball = capsule->AddComponent<GashaballAnimationController>();
    ball->m_DummyCapsule.Reset(capsule->transform());
    ball->m_DummyCapsuleTargetPos = {0, -0.15f, -1.3f};
    c->m_GashaBallAnimationController.Reset(ball);

    eng::GameObject* point = engine.CreateGameObject("RewardPoint", stage->transform());
    // The rewards wait 0.05 in front of the capsule's target position; the move point below then
    // lifts them by 0.5 and brings them 0.1 nearer.
    point->transform()->SetLocalPosition({0, -0.15f, -1.35f});
    ball->m_RewardReferencePoint.Reset(point->transform());
    ball->m_RewardMovePoint = {0, 0.35f, -1.45f};

    for (const CapsuleGroupData& g : rewards.m_AllRewards) {
        GashaponRewardGroup group;
        group.values = g.values;
        // Unknown kinds leave no gap, so positions in rewardsList can differ from those in the
        // data. The group itself is added even when it is empty, which keeps the group positions
        // the same.
        for (const CapsuleRewardEntry& e : g.rewards)
            if (GashaponReward* r = AddReward(point->transform(), e, *trophies))
                group.rewardsList.emplace_back(r);
        c->m_AllGashaponRewards.push_back(std::move(group));
    }
    // Each setup type starts with its flag off.
    for (SetupType s : rewards.m_AllRewardSetupTypes)
        c->m_AllRewardSetupTypes.push_back({s, false});

    // The result is kept because BuildTrophyRoom looks up further widgets in the same canvas.
    const TemplateCanvas parts = BuildScreen(*root, *c);
    BuildTrophyRoom(stage->transform(), *c, trophies, parts);
    // The capsule's controller was created before the screen, so it gets the final panel only now
    // that BuildScreen has found it.
    ball->m_FinalPanel = c->m_FinalPanel;
    // Money rewards also need the claim button's rect, which did not exist when they were created.
    // The cast passes over undo and trophy rewards, and without a claim button the whole step is
    // skipped.
    if (eng::ui::Button* claim = c->m_RewardClaimButton.get())
        for (GashaponRewardGroup& g : c->m_AllGashaponRewards)
            for (auto& r : g.rewardsList)
                if (auto* money = dynamic_cast<GashaponMoneyReward*>(r.get()))
                    money->m_ClaimButtonRectTransform.Reset(eng::ui::GetRect(claim->gameObject()));
    root->SetActive(true);
    return c;
}

} // namespace game
