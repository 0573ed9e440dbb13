/*
 * Draws the local ad service's simulated ads as a full-screen panel on a topmost canvas. Install
 * makes one overlay object that outlives scene changes, and Attach connects it to the service's
 * AdStarted and AdEnded signals, which drive Show and Hide. Show builds the canvas the first time
 * and afterwards only changes its caption, while Hide just deactivates it. OnDestroy must
 * disconnect the signals before the service is released.
 */
#include "platform/services/ad_overlay.h"

#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout.h"
#include "platform/ui/rect_transform.h"

namespace eng::services {

namespace {
constexpr int kTopmost = 32000; // above every game canvas

// Anchors at the parent's corners with zero offsets make the rect match its parent at any size.
void Stretch(GameObject* go) {
    ui::RectTransform* rt = ui::GetRect(go);
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetOffsetMin({0, 0});
    rt->SetOffsetMax({0, 0});
}
} // namespace

SimulatedAdOverlay* SimulatedAdOverlay::Install(Engine& engine) {
    std::shared_ptr<AdService> service = AdService::Shared();
    auto* local = dynamic_cast<LocalAdService*>(service.get());
    if (!local) return nullptr;
    if (auto* existing = engine.FindObjectOfType<SimulatedAdOverlay>(true)) return existing;
    GameObject* go = engine.CreateGameObject("SimulatedAdOverlay");
    engine.DontDestroyOnLoad(go);
    auto* overlay = go->AddComponent<SimulatedAdOverlay>();
    overlay->Attach(std::move(service), local);
    return overlay;
}

void SimulatedAdOverlay::Attach(std::shared_ptr<AdService> service, LocalAdService* local) {
    service_ = std::move(service);
    local_ = local;
    startedId_ = local_->AdStarted.Connect([this](const AdShowing& ad) { Show(ad); }, this);
    endedId_ = local_->AdEnded.Connect([this](const AdShowing&) { Hide(); }, this);
    // An ad may already be on screen at this point; its AdStarted has passed, so it is shown from
    // the service's state.
    if (local_->showing()) Show(*local_->showing());
}

void SimulatedAdOverlay::Show(const AdShowing& ad) {
    if (!canvas_) {
        GameObject* root = ui::CreateUIObject("Simulated Ad", transform());
        auto* canvas = root->AddComponent<ui::Canvas>();
        canvas->SetRenderMode(ui::RenderMode::ScreenSpaceOverlay);
        canvas->SetSortingOrder(kTopmost);
        GameObject* panel = ui::CreateUIObject("Panel", root->transform());
        Stretch(panel);
        panel->AddComponent<ui::Image>()->SetColor({0.08f, 0.08f, 0.1f, 0.94f}); // takes the taps
        GameObject* label = ui::CreateUIObject("Caption", root->transform());
        Stretch(label);
        auto* text = label->AddComponent<ui::Text>();
        text->SetFontSize(40);
        text->SetColor(Color::White());
        text->SetAlignment(ui::TextAnchor::MiddleCenter);
        text->SetRaycastTarget(false);
        canvas_ = root;
        text_ = text;
    }
    const char* kind = ad.kind == AdKind::Rewarded ? "Rewarded ad" : "Interstitial ad";
    if (ui::Text* text = text_.get()) text->SetText(std::string(kind) + ": " + ad.placement);
    canvas_->SetActive(true);
}

void SimulatedAdOverlay::Hide() {
    if (GameObject* canvas = canvas_.get()) canvas->SetActive(false);
}

bool SimulatedAdOverlay::visible() const {
    GameObject* canvas = canvas_.get();
    return canvas && canvas->activeSelf();
}

// The text object keeps the last caption after Hide, so visibility is checked first.
std::string SimulatedAdOverlay::caption() const {
    ui::Text* text = text_.get();
    return visible() && text ? text->text() : std::string();
}

// Both signals belong to the service, so they are disconnected while service_ still holds it; the
// raw local_ points to the same object and is cleared with it.
void SimulatedAdOverlay::OnDestroy() {
    if (local_) {
        local_->AdStarted.Disconnect(startedId_);
        local_->AdEnded.Disconnect(endedId_);
    }
    local_ = nullptr;
    service_.reset();
}

} // namespace eng::services
