#include "game/meta/weight_challenge_scene.h"

#include "game/framework/constants.h"
#include "game/framework/ui_templates.h"
#include "game/levels/template_mesh.h"
#include "game/meta/reward_roluette_panel.h"
#include "game/meta/weight_challenge.h"
#include "platform/assets/assets.h"
#include "platform/core/engine.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/rect_transform.h"

namespace game {

namespace {

constexpr const char* kCanvasAddress = "Windows/WeightChallengeCanvas";

eng::GameObject* Part(eng::Transform* parent, const std::string& name, MeshKind kind, eng::Vec3 size,
                      const char* colour, eng::Vec3 at) {
    eng::GameObject* holder = eng::Engine::Current().CreateGameObject(name, parent);
    holder->transform()->SetLocalPosition(at);
    template_mesh::AddShape(eng::Engine::Current(), holder->transform(), name + "Mesh", kind, size,
                            eng::MakeMaterial("Scale " + name, Constants::ParseHtmlString(colour)));
    return holder;
}

void BuildScale(eng::GameObject& root, WeightChallengeEnvironmentController& scale) {
    eng::GameObject* env =
        eng::Engine::Current().CreateGameObject("WeightChallengeEnvironment", root.transform());
    env->SetActive(false);
    scale.m_WeightChallengeEnvironment.Reset(env);
    Part(env->transform(), "Foot", MeshKind::Cylinder, {1.0f, 0.1f, 1.0f}, "#546E7A", {0, -0.55f, 0});
    Part(env->transform(), "Pillar", MeshKind::Cylinder, {0.2f, 0.4f, 0.2f}, "#78909C", {0, -0.45f, 0});
    Part(env->transform(), "Platform", MeshKind::RoundedBox, {1.6f, 0.08f, 1.0f}, "#B0BEC5", {0, -0.08f, 0});
    eng::GameObject* point = eng::Engine::Current().CreateGameObject("BoxPoint", env->transform());
    scale.m_BoxPoint.Reset(point->transform());
    // The reading and its bar stand in front of the platform, facing the camera.
    eng::GameObject* panel = Part(env->transform(), "ReadingPanel", MeshKind::Box, {0.9f, 0.28f, 0.04f},
                                  "#263238", {0, -0.4f, -0.55f});
    eng::GameObject* text = eng::Engine::Current().CreateGameObject("WeightText", panel->transform());
    text->transform()->SetLocalPosition({0, 0.16f, -0.03f});
    auto* mesh = text->AddComponent<eng::TextMesh>();
    mesh->SetText("0.00 KG");
    mesh->SetCharacterSize(0.05f);
    mesh->SetFontSize(48);
    scale.m_WeightAmountText.Reset(mesh);
    eng::GameObject* barPivot = eng::Engine::Current().CreateGameObject("WeightBar", panel->transform());
    barPivot->transform()->SetLocalPosition({-0.4f, 0.05f, -0.03f});
    eng::GameObject* bar = Part(barPivot->transform(), "WeightBarFill", MeshKind::Box, {0.8f, 0.06f, 0.02f},
                                "#66BB6A", {0.4f, -0.03f, 0});
    scale.m_WeightValueBar.Reset(barPivot->transform());
    if (eng::GameObject* shape =
            bar->transform()->GetChild(0) ? bar->transform()->GetChild(0)->gameObject() : nullptr)
        scale.m_WeightValueBarRenderer.Reset(shape->GetComponent<eng::MeshRenderer>());
}

} // namespace

WeightChallengeUIController* BuildWeightChallenge(eng::Transform* parent) {
    eng::Engine& engine = eng::Engine::Current();
    eng::GameObject* root = engine.CreateGameObject("WeightChallenge", parent);
    root->SetActive(false);
    const WeightChallangeConfiguration config = WeightChallangeConfiguration::Load();
    auto* scale = root->AddComponent<WeightChallengeEnvironmentController>();
    BuildScale(*root, *scale);

    UiTemplates::RegisterAll();
    auto data = eng::Assets::Load<eng::Json>(kCanvasAddress);
    if (!data.asset()) { // logged by the loader
        root->SetActive(true);
        return nullptr;
    }
    eng::GameObject* canvas = engine.CreateGameObject("WeightChallengeCanvas", root->transform());
    UiTemplates::Build(*canvas, *data.asset());
    data.Release();
    eng::Transform* t = canvas->transform();
    auto find = [t](const char* path) -> eng::GameObject* {
        eng::Transform* f = t->Find(path);
        return f ? f->gameObject() : nullptr;
    };
    auto button = [&](const char* path) {
        eng::GameObject* g = find(path);
        return eng::Handle<eng::ui::Button>(g ? g->GetComponent<eng::ui::Button>() : nullptr);
    };
    auto text = [&](const char* path) {
        eng::GameObject* g = find(path);
        return eng::Handle<eng::ui::Text>(g ? g->GetComponent<eng::ui::Text>() : nullptr);
    };
    auto image = [&](const char* path) {
        eng::GameObject* g = find(path);
        return eng::Handle<eng::ui::Image>(g ? g->GetComponent<eng::ui::Image>() : nullptr);
    };

    // The card template's parts.
    if (eng::GameObject* card = find("ContentPanel/Content/CardTemplate")) {
        auto* c = card->AddComponent<WeightChallengeContent>();
        const std::string p = "ContentPanel/Content/CardTemplate/";
        c->m_ChallengeEntryPriceText = text((p + "PriceText").c_str());
        c->m_ChallengeRewardPriceText = text((p + "RewardLabel/RewardText").c_str());
        c->m_ChallengeLevelText = text((p + "LevelText").c_str());
        c->m_ChallengeInfoText = text((p + "InfoText").c_str());
        c->m_PlayWithRewardedButtonText = text((p + "PlayWithRewardButton/Label").c_str());
        c->m_UnlockLevelText = text((p + "UnlockImage/UnlockText").c_str());
        c->m_BorderImage.Reset(card->GetComponent<eng::ui::Image>());
        c->m_ContentImage = image((p + "Picture").c_str());
        c->m_RewardLabelImage = image((p + "RewardLabel").c_str());
        c->m_FaderImage = image((p + "Fader").c_str());
        c->m_PlayWithMoneyButton = button((p + "PlayWithMoneyButton").c_str());
        c->m_PlayWithRewardButton = button((p + "PlayWithRewardButton").c_str());
        c->m_UnlockLevelImage.Reset(find((p + "UnlockImage").c_str()));
        c->m_ContentLineObject.Reset(find((p + "Line").c_str()));
        c->m_RewardLabel.Reset(find((p + "RewardLabel").c_str()));
    }

    auto* ui = canvas->AddComponent<WeightChallengeUIController>();
    ui->m_WeightChallengeConfiguration = config;
    ui->m_WeightChallengeContentPanel.Reset(find("ContentPanel"));
    ui->m_WeightChallengeExitButton = button("ContentPanel/ChallengeExitButton");
    ui->m_IdleScreen.Reset(find("IdleScreen"));
    ui->m_GameplayScreen.Reset(find("GameplayScreen"));
    ui->m_TimerText = text("GameplayScreen/TimerText");
    ui->m_TargetWeightValueText = text("GameplayScreen/TargetText");
    ui->m_TimeBar = image("GameplayScreen/TimeBarBack/TimeBar");
    ui->m_BackToCoreInGameplayButton = button("GameplayScreen/ChallengeQuitButton");
    ui->m_ExitPopupPanel.Reset(find("ExitPopup"));
    ui->m_ContinueButton = button("ExitPopup/Panel/ChallengeContinueButton");
    ui->m_ExitChallengeButton = button("ExitPopup/Panel/ChallengeLeaveButton");
    ui->m_WinScreen.Reset(find("WinScreen"));
    ui->m_ContinueAfterNextWinsButton = button("WinScreen/ChallengeNextButton");
    ui->m_ContinueAfterNextWinsButtonObject.Reset(find("WinScreen/ChallengeNextButton"));
    ui->m_LoseScreen.Reset(find("LoseScreen"));
    ui->m_PlayAgainWithRewardedButton = button("LoseScreen/ChallengePlayAgainButton");
    ui->m_BackToCoreButton = button("LoseScreen/ChallengeBackButton");
    ui->m_InputBlockerUI.Reset(find("InputBlocker"));
    if (eng::GameObject* lose = find("LoseScreen")) {
        auto* later = lose->AddComponent<WeightChallengeTryAgainButton>();
        later->m_NoThanksButton.Reset(find("LoseScreen/ChallengeBackButton"));
    }
    MoneyBridge* bridge = nullptr;
    if (eng::GameObject* win = find("WinScreen")) {
        bridge = win->AddComponent<MoneyBridge>();
        if (eng::GameObject* r = find("WinScreen/RewardRoluettePanel"))
            if (auto* roulette = r->GetComponent<RewardRoluettePanel>()) {
                roulette->m_MoneyBridge.Reset(bridge);
                ui->m_RewardRoulettePanel.Reset(roulette);
            }
    }

    // The list and the menu button listen at every level load, so they sit on the canvas itself.
    {
        auto* cards = canvas->AddComponent<WeightChallengeContentController>();
        cards->m_WeightChallengeConfiguration = config;
        cards->m_MoneyBridge.Reset(bridge);
        if (eng::GameObject* content = find("ContentPanel/Content"))
            cards->m_ContentParentRectTransform.Reset(eng::ui::GetRect(content));
        cards->m_ContentDataItemPrefab.Reset(find("ContentPanel/Content/CardTemplate"));
    }
    {
        auto* b = canvas->AddComponent<WeightChallengeOpenButton>();
        b->m_WeightChallengeConfiguration = config;
        b->m_ChallengeOpenButton = button("WeightChallengeOpenButton");
        b->m_ChallengeWarningObject.Reset(find("WeightChallengeOpenButton/Dot"));
    }
    if (eng::GameObject* popup = find("Popup")) {
        auto* p = popup->AddComponent<WeightChallengePopupController>();
        p->m_PopupFader = image("Popup/Fader");
        if (eng::GameObject* content = find("Popup/PopupContent"))
            p->m_PopupContent.Reset(content->transform());
        p->m_OpenChallengePanelButton = button("Popup/PopupContent/PopupPlayButton");
        p->m_NoThanksButton = button("Popup/PopupContent/PopupNoThanksButton");
        p->m_CanvasGroup.Reset(popup->GetComponent<eng::ui::CanvasGroup>());
    }
    root->SetActive(true);
    return ui;
}

} // namespace game
