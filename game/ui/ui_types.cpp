#include "game/ui/ui_types.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/framework/ui_templates.h"
#include "game/ui/game_open_loading.h"
#include "game/ui/game_won_window.h"
#include "game/ui/level_hud.h"
#include "game/ui/level_popups.h"
#include "game/ui/main_windows.h"
#include "game/ui/move_count.h"
#include "platform/core/log.h"
#include "platform/json/json.h"

namespace game {

namespace {

using eng::Json;

float Number(const Json& j, const char* key, float fallback) {
    return UiTemplates::Number(j, key, fallback);
}
template <class T> eng::Handle<T> Ref(const Json& values, const char* key, eng::GameObject& root) {
    return UiTemplates::Ref<T>(values, key, root);
}

template <class W> W* AddWindow(eng::GameObject& go, const Json& v, eng::GameObject& root) {
    W* w = go.AddComponent<W>();
    UiTemplates::ApplyWindowValues(*w, v, root);
    if constexpr (std::is_base_of_v<FadingWindow, W>) {
        w->fadeInSeconds = std::max(0.0f, Number(v, "fadeInSeconds", w->fadeInSeconds));
        w->fadeOutSeconds = std::max(0.0f, Number(v, "fadeOutSeconds", w->fadeOutSeconds));
    }
    return w;
}

template <class P> P* AddHideEventPopUp(eng::GameObject& go, const Json& v, eng::GameObject& root) {
    P* p = AddWindow<P>(go, v, root);
    UiTemplates::ApplyNoticeValues(*p, v, root);
    p->actionButton = Ref<eng::ui::Button>(v, "actionButton", root);
    return p;
}

void Register() {
    using M = UiTemplates::ComponentMaker;
    UiTemplates::RegisterType("MainMenuWindow",
                              M([](eng::GameObject& go, const Json& v, eng::GameObject& root) {
                                  auto* w = AddWindow<MainMenuWindow>(go, v, root);
                                  w->playButton = Ref<eng::ui::Button>(v, "playButton", root);
                                  return static_cast<eng::Component*>(w);
                              }));
    UiTemplates::RegisterType("GamePlayWindow",
                              M([](eng::GameObject& go, const Json& v, eng::GameObject& root) {
                                  auto* w = AddWindow<GamePlayWindow>(go, v, root);
                                  w->m_MyCanvas = Ref<eng::ui::CanvasGroup>(v, "myCanvas", root);
                                  return static_cast<eng::Component*>(w);
                              }));
    UiTemplates::RegisterType("GameWonWindow",
                              M([](eng::GameObject& go, const Json& v, eng::GameObject& root) {
                                  return static_cast<eng::Component*>(AddWindow<GameWonWindow>(go, v, root));
                              }));
    UiTemplates::RegisterType("GameFailedWindow",
                              M([](eng::GameObject& go, const Json& v, eng::GameObject& root) {
                                  auto* w = AddWindow<GameFailedWindow>(go, v, root);
                                  w->retryButton = Ref<eng::ui::Button>(v, "retryButton", root);
                                  return static_cast<eng::Component*>(w);
                              }));
    UiTemplates::RegisterType("LevelPanel", M([](eng::GameObject& go, const Json& v, eng::GameObject& root) {
                                  auto* p = go.AddComponent<LevelPanel>();
                                  p->levelText = Ref<eng::ui::Text>(v, "levelText", root);
                                  return static_cast<eng::Component*>(p);
                              }));
    UiTemplates::RegisterType("PlayButton", M([](eng::GameObject& go, const Json&, eng::GameObject&) {
                                  return static_cast<eng::Component*>(go.AddComponent<PlayButton>());
                              }));
    UiTemplates::RegisterType("RestartButton", M([](eng::GameObject& go, const Json&, eng::GameObject&) {
                                  return static_cast<eng::Component*>(go.AddComponent<RestartButton>());
                              }));
    UiTemplates::RegisterType("RestartPopup",
                              M([](eng::GameObject& go, const Json& v, eng::GameObject& root) {
                                  auto* p = AddHideEventPopUp<RestartPopup>(go, v, root);
                                  p->levelText = Ref<eng::ui::Text>(v, "levelText", root);
                                  return static_cast<eng::Component*>(p);
                              }));
    UiTemplates::RegisterType(
        "ContinuePopup", M([](eng::GameObject& go, const Json& v, eng::GameObject& root) {
            return static_cast<eng::Component*>(AddHideEventPopUp<ContinuePopup>(go, v, root));
        }));
    UiTemplates::RegisterType("SoClose", M([](eng::GameObject& go, const Json& v, eng::GameObject& root) {
                                  auto* p = AddWindow<SoClose>(go, v, root);
                                  UiTemplates::ApplyNoticeValues(*p, v, root);
                                  p->keepPlaying = Ref<eng::ui::Button>(v, "keepPlaying", root);
                                  p->noThanks = Ref<eng::ui::Button>(v, "noThanks", root);
                                  p->getExtraXMovesText = Ref<eng::ui::Text>(v, "getExtraXMovesText", root);
                                  p->moneyAmountText = Ref<eng::ui::Text>(v, "moneyAmountText", root);
                                  p->moneyIcon = Ref<eng::ui::Image>(v, "moneyIcon", root);
                                  p->videoIcon = Ref<eng::ui::Image>(v, "videoIcon", root);
                                  return static_cast<eng::Component*>(p);
                              }));
    UiTemplates::RegisterType("LevelFailed", M([](eng::GameObject& go, const Json& v, eng::GameObject& root) {
                                  auto* p = AddWindow<LevelFailed>(go, v, root);
                                  UiTemplates::ApplyNoticeValues(*p, v, root);
                                  p->retryButton = Ref<eng::ui::Button>(v, "retryButton", root);
                                  return static_cast<eng::Component*>(p);
                              }));
    UiTemplates::RegisterType(
        "GameOpenLoading", M([](eng::GameObject& go, const Json& v, eng::GameObject& root) {
            auto* bar = go.AddComponent<GameOpenLoading>();
            // The slider is made here, on the object named by "slider", filling "fillRect".
            auto it = v.find("slider");
            if (eng::GameObject* s = it != v.end() && it->is_string()
                                         ? UiTemplates::FindPath(root, it->get<std::string>())
                                         : nullptr) {
                auto* slider = s->GetComponent<eng::ui::Slider>();
                if (!slider) slider = s->AddComponent<eng::ui::Slider>();
                slider->SetInteractable(false);
                auto fill = v.find("fillRect");
                if (eng::GameObject* f = fill != v.end() && fill->is_string()
                                             ? UiTemplates::FindPath(root, fill->get<std::string>())
                                             : nullptr)
                    slider->SetFillRect(eng::ui::GetRect(f));
                bar->slider = eng::Handle<eng::ui::Slider>(slider);
            }
            bar->percentageText = Ref<eng::ui::Text>(v, "percentageText", root);
            return static_cast<eng::Component*>(bar);
        }));
}

} // namespace

void RegisterInterfaceTypes() {
    Register();
}

} // namespace game
