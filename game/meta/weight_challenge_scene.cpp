/*
 * Assembles the weight challenge as one object tree: a scale made of simple shapes, then a canvas
 * instantiated from its template, with controllers added and pointed at the named parts. The scale
 * is built first because the screen controller takes a reference to it. One configuration, loaded
 * once, goes to the screen controller, the card list and the menu button, and one MoneyBridge
 * serves both the card list and the roulette. The root stays inactive until the wiring is finished
 * and is switched on as the last step.
 */
#include "game/meta/weight_challenge_scene.h"

#include "game/framework/constants.h"
#include "game/levels/template_mesh.h"
#include "game/meta/reward_roluette_panel.h"
#include "game/meta/template_canvas.h"
#include "game/meta/weight_challenge.h"
#include "platform/assets/assets.h"
#include "platform/core/engine.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/rect_transform.h"

namespace game {

namespace {

// The template's address. The part paths used further down are looked up in what it yields, so
// renaming an object in the template means changing its path here as well.
constexpr const char* kCanvasAddress = "Windows/WeightChallengeCanvas";

// Makes an empty holder at `at`, relative to the parent, and hangs the visible shape under it as a
// child called name + "Mesh". The size goes to the shape and not to the holder, so children added
// to the returned holder are laid out in plain units. Code that needs the renderer has to go to
// that child, as the bar does below.
eng::GameObject* Part(eng::Transform* parent, const std::string& name, MeshKind kind, eng::Vec3 size,
                      const char* colour, eng::Vec3 at) {
    eng::GameObject* holder = eng::Engine::Current().CreateGameObject(name, parent);
    holder->transform()->SetLocalPosition(at);
    template_mesh::AddShape(eng::Engine::Current(), holder->transform(), name + "Mesh", kind, size,
                            eng::MakeMaterial("Scale " + name, Constants::ParseHtmlString(colour)));
    return holder;
}

// Fills in the references of a controller that already sits on the root. The visible parts go
// under a separate child, so the scale can be hidden and shown without switching off the
// controller itself.
void BuildScale(eng::GameObject& root, WeightChallengeEnvironmentController& scale) {
    eng::GameObject* env =
        eng::Engine::Current().CreateGameObject("WeightChallengeEnvironment", root.transform());
    // Hidden from the start; activating the root at the end of the build leaves this object's own
    // flag off.
    env->SetActive(false);
    scale.m_WeightChallengeEnvironment.Reset(env);
    Part(env->transform(), "Foot", MeshKind::Cylinder, {1.0f, 0.1f, 1.0f}, "#546E7A", {0, -0.55f, 0});
    Part(env->transform(), "Pillar", MeshKind::Cylinder, {0.2f, 0.4f, 0.2f}, "#78909C", {0, -0.45f, 0});
    Part(env->transform(), "Platform", MeshKind::RoundedBox, {1.6f, 0.08f, 1.0f}, "#B0BEC5", {0, -0.08f, 0});
    // A bare marker without an offset, so the environment's own origin is the point handed to the
    // controller.
    eng::GameObject* point = eng::Engine::Current().CreateGameObject("BoxPoint", env->transform());
    scale.m_BoxPoint.Reset(point->transform());
    // The reading and its bar stand on a board behind the box, facing the camera, clear of the
    // basket row in front.
    eng::GameObject* panel = Part(env->transform(), "ReadingPanel", MeshKind::Box, {0.9f, 0.28f, 0.04f},
                                  "#263238", {0, 0.3f, 0.75f});
    eng::GameObject* text = eng::Engine::Current().CreateGameObject("WeightText", panel->transform());
    // Slightly towards the front of the panel, at a negative z like the bar, so that the board
    // does not cover the text.
    text->transform()->SetLocalPosition({0, 0.16f, -0.03f});
    auto* mesh = text->AddComponent<eng::TextMesh>();
    mesh->SetText("0.00 KG");
    mesh->SetCharacterSize(0.05f);
    mesh->SetFontSize(48);
    scale.m_WeightAmountText.Reset(mesh);
    // The pivot stands at the bar's left end: it is at x -0.4, and the 0.8 wide fill is shifted
    // right by half its width, 0.4, which centres it on the panel. Scaling the pivot in x
    // therefore stretches the bar from its left edge, where scaling the fill would grow it both
    // ways.
    eng::GameObject* barPivot = eng::Engine::Current().CreateGameObject("WeightBar", panel->transform());
    barPivot->transform()->SetLocalPosition({-0.4f, 0.05f, -0.03f});
    eng::GameObject* bar = Part(barPivot->transform(), "WeightBarFill", MeshKind::Box, {0.8f, 0.06f, 0.02f},
                                "#66BB6A", {0.4f, -0.03f, 0});
    // The controller gets the pivot for the bar's length and, below, the shape's renderer for its
    // look.
    scale.m_WeightValueBar.Reset(barPivot->transform());
    // The renderer is on the shape under the holder, not on the holder. If there is no such child
    // the reference stays unset.
    if (eng::GameObject* shape =
            bar->transform()->GetChild(0) ? bar->transform()->GetChild(0)->gameObject() : nullptr)
        scale.m_WeightValueBarRenderer.Reset(shape->GetComponent<eng::MeshRenderer>());
}

} // namespace

// Returns the screen controller, or null when the canvas could not be built, so the caller must
// check the result. The objects made here hang under `parent`.
WeightChallengeUIController* BuildWeightChallenge(eng::Transform* parent) {
    eng::Engine& engine = eng::Engine::Current();
    eng::GameObject* root = engine.CreateGameObject("WeightChallenge", parent);
    // Inactive while components are added, so that none of them is active in the tree with its
    // references half set.
    root->SetActive(false);
    const WeightChallangeConfiguration config = WeightChallangeConfiguration::Load();
    auto* scale = root->AddComponent<WeightChallengeEnvironmentController>();
    BuildScale(*root, *scale);

    TemplateCanvas parts = TemplateCanvas::Build(kCanvasAddress, "WeightChallengeCanvas", root->transform());
    // Without the canvas there are no screens to wire. The root is still switched on, which leaves
    // the scale and its controller in the scene, and null tells the caller that there is no screen
    // controller.
    if (!parts) {
        root->SetActive(true);
        return nullptr;
    }
    eng::GameObject* canvas = parts.root();

    // The card template's parts.
    if (eng::GameObject* card = parts.Find("ContentPanel/Content/CardTemplate")) {
        // Wired on the template itself: the list controller further down receives this same object
        // as its item prefab.
        auto* c = card->AddComponent<WeightChallengeContent>();
        const std::string p = "ContentPanel/Content/CardTemplate/";
        c->m_ChallengeEntryPriceText = parts.Get<eng::ui::Text>((p + "PriceText"));
        c->m_ChallengeRewardPriceText = parts.Get<eng::ui::Text>((p + "RewardLabel/RewardText"));
        c->m_ChallengeLevelText = parts.Get<eng::ui::Text>((p + "LevelText"));
        c->m_ChallengeInfoText = parts.Get<eng::ui::Text>((p + "InfoText"));
        c->m_PlayWithRewardedButtonText = parts.Get<eng::ui::Text>((p + "PlayWithRewardButton/Label"));
        c->m_UnlockLevelText = parts.Get<eng::ui::Text>((p + "UnlockImage/UnlockText"));
        // The border is the picture on the card's own object, unlike the others, which are
        // children found by path.
        c->m_BorderImage.Reset(card->GetComponent<eng::ui::Image>());
        c->m_ContentImage = parts.Get<eng::ui::Image>((p + "Picture"));
        // The reward label is taken twice, here as a picture and below as an object, so its sprite
        // and its visibility can be changed separately.
        c->m_RewardLabelImage = parts.Get<eng::ui::Image>((p + "RewardLabel"));
        c->m_FaderImage = parts.Get<eng::ui::Image>((p + "Fader"));
        c->m_PlayWithMoneyButton = parts.Get<eng::ui::Button>((p + "PlayWithMoneyButton"));
        c->m_PlayWithRewardButton = parts.Get<eng::ui::Button>((p + "PlayWithRewardButton"));
        c->m_UnlockLevelImage.Reset(parts.Find((p + "UnlockImage")));
        c->m_ContentLineObject.Reset(parts.Find((p + "Line")));
        c->m_RewardLabel.Reset(parts.Find((p + "RewardLabel")));
    }

    auto* ui = canvas->AddComponent<WeightChallengeUIController>();
    ui->m_WeightChallengeConfiguration = config;
    ui->m_WeightChallengeEnvironmentController.Reset(scale);
    ui->m_WeightChallengeContentPanel.Reset(parts.Find("ContentPanel"));
    ui->m_WeightChallengeExitButton = parts.Get<eng::ui::Button>("ContentPanel/ChallengeExitButton");
    ui->m_IdleScreen.Reset(parts.Find("IdleScreen"));
    ui->m_GameplayScreen.Reset(parts.Find("GameplayScreen"));
    ui->m_TimerText = parts.Get<eng::ui::Text>("GameplayScreen/TimerText");
    ui->m_TargetWeightValueText = parts.Get<eng::ui::Text>("GameplayScreen/TargetText");
    ui->m_TimeBar = parts.Get<eng::ui::Image>("GameplayScreen/TimeBarBack/TimeBar");
    ui->m_BackToCoreInGameplayButton = parts.Get<eng::ui::Button>("GameplayScreen/ChallengeQuitButton");
    ui->m_ExitPopupPanel.Reset(parts.Find("ExitPopup"));
    ui->m_ContinueButton = parts.Get<eng::ui::Button>("ExitPopup/Panel/ChallengeContinueButton");
    ui->m_ExitChallengeButton = parts.Get<eng::ui::Button>("ExitPopup/Panel/ChallengeLeaveButton");
    ui->m_WinScreen.Reset(parts.Find("WinScreen"));
    ui->m_ContinueAfterNextWinsButton = parts.Get<eng::ui::Button>("WinScreen/ChallengeNextButton");
    // The same object as the button above, kept so that the whole button can be shown or hidden.
    ui->m_ContinueAfterNextWinsButtonObject.Reset(parts.Find("WinScreen/ChallengeNextButton"));
    ui->m_LoseScreen.Reset(parts.Find("LoseScreen"));
    ui->m_PlayAgainWithRewardedButton = parts.Get<eng::ui::Button>("LoseScreen/ChallengePlayAgainButton");
    ui->m_BackToCoreButton = parts.Get<eng::ui::Button>("LoseScreen/ChallengeBackButton");
    ui->m_InputBlockerUI.Reset(parts.Find("InputBlocker"));
    if (eng::GameObject* lose = parts.Find("LoseScreen")) {
        auto* later = lose->AddComponent<WeightChallengeTryAgainButton>();
        // This is also the screen controller's m_BackToCoreButton, so two components refer to one
        // button. Renaming it in the template affects both paths.
        later->m_NoThanksButton.Reset(parts.Find("LoseScreen/ChallengeBackButton"));
    }
    // The bridge hears the entry's reward while the win screen is still hidden, so it sits on
    // the canvas, which stays on.
    MoneyBridge* bridge = canvas->AddComponent<MoneyBridge>();
    if (eng::GameObject* r = parts.Find("WinScreen/RewardRoluettePanel"))
        if (auto* roulette = r->GetComponent<RewardRoluettePanel>()) {
            // The roulette panel comes with the template and is only connected here, to the bridge
            // that the card list also uses.
            roulette->m_MoneyBridge.Reset(bridge);
            ui->m_RewardRoulettePanel.Reset(roulette);
        }

    // The list and the menu button listen at every level load, so they sit on the canvas itself.
    {
        auto* cards = canvas->AddComponent<WeightChallengeContentController>();
        // The same loaded values as the screen controller's, so cards, menu button and screens
        // agree.
        cards->m_WeightChallengeConfiguration = config;
        cards->m_MoneyBridge.Reset(bridge);
        if (eng::GameObject* content = parts.Find("ContentPanel/Content"))
            cards->m_ContentParentRectTransform.Reset(eng::ui::GetRect(content));
        cards->m_ContentDataItemPrefab.Reset(parts.Find("ContentPanel/Content/CardTemplate"));
    }
    {
        auto* b = canvas->AddComponent<WeightChallengeOpenButton>();
        b->m_WeightChallengeConfiguration = config;
        b->m_ChallengeOpenButton = parts.Get<eng::ui::Button>("WeightChallengeOpenButton");
        b->m_ChallengeWarningObject.Reset(parts.Find("WeightChallengeOpenButton/Dot"));
    }
    if (eng::GameObject* popup = parts.Find("Popup")) {
        // Sits on the pop-up itself, whose CanvasGroup it takes, and not on the canvas like the
        // list and the menu button.
        auto* p = popup->AddComponent<WeightChallengePopupController>();
        p->m_PopupFader = parts.Get<eng::ui::Image>("Popup/Fader");
        if (eng::GameObject* content = parts.Find("Popup/PopupContent"))
            p->m_PopupContent.Reset(content->transform());
        p->m_OpenChallengePanelButton = parts.Get<eng::ui::Button>("Popup/PopupContent/PopupPlayButton");
        p->m_NoThanksButton = parts.Get<eng::ui::Button>("Popup/PopupContent/PopupNoThanksButton");
        p->m_CanvasGroup.Reset(popup->GetComponent<eng::ui::CanvasGroup>());
    }
    // Must stay after all the wiring above: from here on the components are in an active tree.
    root->SetActive(true);
    return ui;
}

} // namespace game
