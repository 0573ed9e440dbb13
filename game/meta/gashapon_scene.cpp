#include "game/meta/gashapon_scene.h"

#include "game/framework/constants.h"
#include "game/levels/level_json.h"
#include "game/levels/template_mesh.h"
#include "game/meta/gashapon_animation.h"
#include "game/meta/gashapon_controller.h"
#include "game/meta/template_canvas.h"
#include "platform/assets/assets.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/json/json.h"
#include "platform/render/material.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace game {

namespace {

constexpr const char* kRewardsAddress = "Settings/GashaponRewards";
constexpr const char* kTrophiesAddress = "Settings/TrophyObjectsData";
constexpr const char* kCanvasAddress = "Windows/GashaponCanvas";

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
    asset.Release();
    return ok;
}

eng::MaterialPtr Colour(const std::string& html, float alpha = 1.0f) {
    eng::Color c = Constants::ParseHtmlString(html);
    if (c.a <= 0) c = eng::Color::White();
    c.a = alpha;
    auto m = eng::MakeMaterial("Capsule " + html, c);
    if (alpha < 1.0f) m->SetTransparent(true);
    return m;
}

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
    int n = 0;
    for (int layer = 0; layer < 3; ++layer)
        for (int i = 0; i < 5 - layer; ++i, ++n) {
            const float x = (float(i) - float(4 - layer) * 0.5f) * 0.24f;
            const float z = (n % 2 == 0 ? -0.1f : 0.12f);
            Shape(body, "Ball" + std::to_string(n), MeshKind::Sphere, {0.22f, 0.22f, 0.22f}, balls[n % 8],
                  {x, -0.32f + float(layer) * 0.2f, z});
        }
    Shape(body, "Dome", MeshKind::Sphere, {1.25f, 1.25f, 1.25f}, "#BBDEFB", {0, -0.45f, 0}, 0.35f);
    Shape(body, "Cap", MeshKind::Cylinder, {0.35f, 0.12f, 0.35f}, "#AD1457", {0, 0.16f, 0});
    Shape(body, "Chute", MeshKind::Box, {0.4f, 0.3f, 0.2f}, "#4A148C", {0, -1.62f, -0.56f});
    eng::GameObject* crank = eng::Engine::Current().CreateGameObject("Crank", body);
    crank->transform()->SetLocalPosition({0, -1.15f, -0.58f});
    Shape(crank->transform(), "CrankDisc", MeshKind::Cylinder, {0.38f, 0.08f, 0.38f}, "#FFFFFF",
          {0, -0.04f, 0})
        ->transform()
        ->SetLocalEulerAngles({90, 0, 0});
    Shape(crank->transform(), "CrankHandle", MeshKind::Box, {0.34f, 0.07f, 0.07f}, "#FFC107", {0, 0, -0.06f});
    return crank->transform();
}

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
        engine.Destroy(go);
        return nullptr;
    }
    reward->m_RewardID = e.id;
    reward->m_RewardSetupType = e.setup;
    return reward;
}

void BuildScreen(eng::GameObject& root, GashaponController& c) {
    TemplateCanvas parts = TemplateCanvas::Build(kCanvasAddress, "GashaponCanvas", root.transform());
    if (!parts) return;
    c.m_OpenButton = parts.Get<eng::ui::Button>("GashaponOpenButton");
    c.m_GashaponScreen.Reset(parts.Find("GashaponScreen"));
    c.m_IdlePanel.Reset(parts.Find("GashaponScreen/IdlePanel"));
    c.m_SpinGashaponButton = parts.Get<eng::ui::Button>("GashaponScreen/IdlePanel/SpinButton");
    c.m_SpinGashaCostText = parts.Get<eng::ui::Text>("GashaponScreen/IdlePanel/SpinButton/CostText");
    c.m_ClaimButtonShine.Reset(parts.Find("GashaponScreen/IdlePanel/SpinButton/Shine"));
    c.m_RewardedSpinGashaponButton =
        parts.Get<eng::ui::Button>("GashaponScreen/IdlePanel/RewardedSpinButton");
    c.m_SpinRWCounterText =
        parts.Get<eng::ui::Text>("GashaponScreen/IdlePanel/RewardedSpinButton/CounterText");
    c.m_ExitButton = parts.Get<eng::ui::Button>("GashaponScreen/IdlePanel/GashaponExitButton");
    c.m_TrophyRoomButton = parts.Get<eng::ui::Button>("GashaponScreen/IdlePanel/TrophyRoomButton");
    if (eng::GameObject* w = parts.Find("GashaponScreen/WarningText"))
        c.m_WarningText.Reset(w->GetComponent<eng::ui::CanvasGroup>());
    c.m_FinalPanel.Reset(parts.Find("GashaponScreen/FinalPanel"));
    c.m_RewardLabelText = parts.Get<eng::ui::Text>("GashaponScreen/FinalPanel/RewardLabel");
    c.m_RewardClaimButton = parts.Get<eng::ui::Button>("GashaponScreen/FinalPanel/RewardClaimButton");
    if (eng::GameObject* spin = parts.Find("GashaponScreen/IdlePanel/SpinButton")) {
        c.m_SpinButtonRectTransform.Reset(eng::ui::GetRect(spin));
        c.m_SpinButtonDefaultPos = {0, 330};
    }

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
}

} // namespace

const TrophyObjectData* TrophyObjectsData::Find(SetupType setup, int id) const {
    for (const ConceptTrophyRewards& c : allTrophyObjects)
        if (c.conceptType == setup)
            for (const TrophyObjectData& t : c.conceptObjectDataList)
                if (t.trophyID == id) return &t;
    return nullptr;
}

TrophyObjectsData TrophyObjectsData::Load() {
    TrophyObjectsData data;
    if (!ReadAsset(kTrophiesAddress, data)) data = {};
    return data;
}

GashaponController* BuildGashaponMachine(eng::Transform* parent) {
    eng::Engine& engine = eng::Engine::Current();
    eng::GameObject* root = engine.CreateGameObject("GashaponMachine", parent);
    root->SetActive(false);
    auto* c = root->AddComponent<GashaponController>();
    c->m_GashaponConfiguration = GashaponConfiguration::Load();

    GashaponRewardsData rewards;
    if (!ReadAsset(kRewardsAddress, rewards)) rewards = {};
    const TrophyObjectsData trophies = TrophyObjectsData::Load();

    eng::GameObject* layer = engine.CreateGameObject("GashaponEnvironment", root->transform());
    c->m_EnvironmentLayer.Reset(layer);
    Shape(layer->transform(), "Backdrop", MeshKind::Box, {14, 14, 0.1f}, "#6A1B9A", {0, -6.5f, 2.5f});
    eng::GameObject* body = engine.CreateGameObject("Body", layer->transform());
    body->transform()->SetLocalPosition({0, 0.55f, 0});
    eng::Transform* crank = BuildBody(body->transform());

    auto* anim = layer->AddComponent<GashaponAnimationController>();
    anim->m_GashaponWorkLoopCount = std::max(1, rewards.workLoopCount);
    anim->m_Crank.Reset(crank);
    anim->m_Body.Reset(body->transform());
    c->m_GashaponAnimationController.Reset(anim);

    // The capsule drops from the chute, jumps towards the player and opens on its reward.
    eng::GameObject* capsule = engine.CreateGameObject("DummyCapsule", layer->transform());
    capsule->transform()->SetLocalPosition({0, -1.0f, -0.5f});
    Shape(capsule->transform(), "Top", MeshKind::Sphere, {0.36f, 0.36f, 0.36f}, "#FFEB3B", {0, 0.02f, 0});
    Shape(capsule->transform(), "Bottom", MeshKind::Sphere, {0.37f, 0.3f, 0.37f}, "#FFFFFF", {0, -0.06f, 0});
    c->m_DummyCapsule.Reset(capsule->transform());
    c->m_DummyCapsuleFallPos = {0, -1.2f, -0.75f};
    auto* ball = capsule->AddComponent<GashaballAnimationController>();
    ball->m_DummyCapsule.Reset(capsule->transform());
    ball->m_DummyCapsuleTargetPos = {0, -0.15f, -1.3f};
    c->m_GashaBallAnimationController.Reset(ball);

    eng::GameObject* point = engine.CreateGameObject("RewardPoint", layer->transform());
    point->transform()->SetLocalPosition({0, -0.15f, -1.35f});
    ball->m_RewardReferencePoint.Reset(point->transform());
    ball->m_RewardMovePoint = {0, 0.35f, -1.45f};

    for (const CapsuleGroupData& g : rewards.m_AllRewards) {
        GashaponRewardGroup group;
        group.values = g.values;
        for (const CapsuleRewardEntry& e : g.rewards)
            if (GashaponReward* r = AddReward(point->transform(), e, trophies))
                group.rewardsList.emplace_back(r);
        c->m_AllGashaponRewards.push_back(std::move(group));
    }
    for (SetupType s : rewards.m_AllRewardSetupTypes)
        c->m_AllRewardSetupTypes.push_back({s, false});

    BuildScreen(*root, *c);
    ball->m_FinalPanel = c->m_FinalPanel;
    if (eng::ui::Button* claim = c->m_RewardClaimButton.get())
        for (GashaponRewardGroup& g : c->m_AllGashaponRewards)
            for (auto& r : g.rewardsList)
                if (auto* money = dynamic_cast<GashaponMoneyReward*>(r.get()))
                    money->m_ClaimButtonRectTransform.Reset(eng::ui::GetRect(claim->gameObject()));
    root->SetActive(true);
    return c;
}

} // namespace game
