/*
 * Teaches UiTemplates how to make the interface components from JSON values. Each type name is
 * registered with a maker that adds the component to the given object, fills its fields from the
 * values and returns it as an eng::Component. Paths in the values are looked up from the root
 * object passed in, not from the object that receives the component. Windows and pop-ups go
 * through shared helpers that apply the common values first, and the maker then adds its own
 * fields. RegisterInterfaceTypes is the way in and runs all the groups.
 */
#include "game/ui/ui_types.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/boxes/box_key_hint.h"
#include "game/framework/ui_follow_world_transform.h"
#include "game/framework/ui_templates.h"
#include "game/ui/bowl_restart_button.h"
#include "game/ui/currency_panels.h"
#include "game/ui/game_open_loading.h"
#include "game/ui/game_won_window.h"
#include "game/ui/interstitial_loading_controller.h"
#include "game/ui/labeled_box_hud.h"
#include "game/ui/level_hud.h"
#include "game/ui/level_popups.h"
#include "game/ui/main_windows.h"
#include "game/ui/move_count.h"
#include "game/ui/no_ads_button.h"
#include "game/ui/no_ads_popup.h"
#include "platform/core/log.h"
#include "platform/json/json.h"

namespace game {

namespace {

using eng::Json;

// Callers pass the field's current value as the fallback, so the defaults stay in the component
// classes and are not repeated here.
float Number(const Json& j, const char* key, float fallback) {
    return UiTemplates::Number(j, key, fallback);
}
// T occurs only in the return type and cannot be deduced, so each caller names the component it
// wants, as in Ref<eng::ui::Text>(v, "levelText", root).
template <class T> eng::Handle<T> Ref(const Json& values, const char* key, eng::GameObject& root) {
    return UiTemplates::Ref<T>(values, key, root);
}

// The object a path names, or null.
eng::GameObject* Node(const Json& values, const char* key, eng::GameObject& root) {
    auto it = values.find(key);
    // The order of the tests matters: the end iterator must not be dereferenced, and the value
    // must be known to be a string before it is read as one.
    return it != values.end() && it->is_string() ? UiTemplates::FindPath(root, it->get<std::string>())
                                                 : nullptr;
}

// Adds the window and applies the values common to windows; the caller fills the fields of its own
// class on the returned pointer.
template <class W> W* AddWindow(eng::GameObject& go, const Json& v, eng::GameObject& root) {
    W* w = go.AddComponent<W>();
    UiTemplates::ApplyWindowValues(*w, v, root);
    // Decided at compile time, because a window not derived from FadingWindow need not have the
    // two fade fields and the lines would not compile for it.
    if constexpr (std::is_base_of_v<FadingWindow, W>) {
        // Negative times are raised to zero: -0.5 becomes 0, while 0.3 stays as it is.
        w->fadeInSeconds = std::max(0.0f, Number(v, "fadeInSeconds", w->fadeInSeconds));
        w->fadeOutSeconds = std::max(0.0f, Number(v, "fadeOutSeconds", w->fadeOutSeconds));
    }
    return w;
}

// For pop-ups with a single action button: P must have an actionButton member and be accepted by
// ApplyNoticeValues. SoClose and LevelFailed have other buttons, so their makers apply the notice
// values themselves.
template <class P> P* AddHideEventPopUp(eng::GameObject& go, const Json& v, eng::GameObject& root) {
    P* p = AddWindow<P>(go, v, root);
    UiTemplates::ApplyNoticeValues(*p, v, root);
    p->actionButton = Ref<eng::ui::Button>(v, "actionButton", root);
    return p;
}

// A missing key and a value that is not a string both read as an empty string, so callers need no
// separate check for either.
std::string Text(const Json& v, const char* key) {
    auto it = v.find(key);
    return it != v.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The HUD's currency panels and its no-ads button.
void RegisterHudPanels() {
    using M = UiTemplates::ComponentMaker;
    // The name is a literal and is not derived from the class, so renaming the class leaves the
    // registered name as it was.
    UiTemplates::RegisterType("CurrencyPanelHandler",
                              M([](eng::GameObject& go, const Json& v, eng::GameObject& root) {
                                  auto* p = go.AddComponent<CurrencyPanelHandler>();
                                  p->currencyText = Ref<eng::ui::Text>(v, "currencyText", root);
                                  p->currencyImage = Ref<eng::ui::Image>(v, "currencyImage", root);
                                  p->barfillImage = Ref<eng::ui::Image>(v, "barfillImage", root);
                                  p->sound = Text(v, "sound");
                                  // The cast gives each maker the same return type, whatever
                                  // component class it creates.
                                  return static_cast<eng::Component*>(p);
                              }));
    UiTemplates::RegisterType("KeyPanelHandler",
                              M([](eng::GameObject& go, const Json& v, eng::GameObject& root) {
                                  auto* p = go.AddComponent<KeyPanelHandler>();
                                  // The three images have separate keys instead of an array, so
                                  // leaving one out does not shift the others.
                                  p->keyImage1 = Ref<eng::ui::Image>(v, "keyImage1", root);
                                  p->keyImage2 = Ref<eng::ui::Image>(v, "keyImage2", root);
                                  p->keyImage3 = Ref<eng::ui::Image>(v, "keyImage3", root);
                                  p->sound = Text(v, "sound");
                                  return static_cast<eng::Component*>(p);
                              }));
    UiTemplates::RegisterType("CurrencyPanelGetMoneyButtonHandler",
                              M([](eng::GameObject& go, const Json& v, eng::GameObject& root) {
                                  auto* p = go.AddComponent<CurrencyPanelGetMoneyButtonHandler>();
                                  p->currencyImage = Ref<eng::ui::Image>(v, "currencyImage", root);
                                  return static_cast<eng::Component*>(p);
                              }));
    UiTemplates::RegisterType("BuyNoAdsButton",
                              M([](eng::GameObject& go, const Json& v, eng::GameObject& root) {
                                  auto* b = go.AddComponent<BuyNoAdsButton>();
                                  // The lookup is made only when a path is given; otherwise
                                  // newImage keeps the state the component created it with. It
                                  // refers to a whole object, not to one of its components, so it
                                  // is found with FindPath and not with Ref.
                                  if (std::string path = Text(v, "newImage"); !path.empty())
                                      b->newImage.Reset(UiTemplates::FindPath(root, path));
                                  // Asked for as the general Graphic type, so the values are not
                                  // tied here to an image or a text.
                                  b->uiShiny = Ref<eng::ui::Graphic>(v, "uiShiny", root);
                                  return static_cast<eng::Component*>(b);
                              }));
}

// The no-ads offer pop-up and the pre-interstitial panel.
void RegisterAdScreens() {
    using M = UiTemplates::ComponentMaker;
    UiTemplates::RegisterType("NoAdsPopUp", M([](eng::GameObject& go, const Json& v, eng::GameObject& root) {
                                  // The one type in this group that is a window, and so the only
                                  // one here that also takes the common window values.
                                  auto* p = AddWindow<NoAdsPopUp>(go, v, root);
                                  p->contentTransform =
                                      Ref<eng::ui::RectTransform>(v, "contentTransform", root);
                                  return static_cast<eng::Component*>(p);
                              }));
    UiTemplates::RegisterType("NoAdsAnimationHandler",
                              M([](eng::GameObject& go, const Json& v, eng::GameObject& root) {
                                  auto* h = go.AddComponent<NoAdsAnimationHandler>();
                                  h->adsText = Ref<eng::ui::RectTransform>(v, "adsText", root);
                                  h->circularFill = Ref<eng::ui::Image>(v, "circularFill", root);
                                  h->linearFill = Ref<eng::ui::Image>(v, "linearFill", root);
                                  return static_cast<eng::Component*>(h);
                              }));
    UiTemplates::RegisterType("NoAdsPopUpBuyButton",
                              M([](eng::GameObject& go, const Json& v, eng::GameObject& root) {
                                  auto* b = go.AddComponent<NoAdsPopUpBuyButton>();
                                  b->priceText = Ref<eng::ui::Text>(v, "priceText", root);
                                  return static_cast<eng::Component*>(b);
                              }));
    UiTemplates::RegisterType(
        "NoAdsPopUpNoThanksButton", M([](eng::GameObject& go, const Json&, eng::GameObject&) {
            // Nothing is configurable here, but the maker still takes all three arguments, because
            // the makers share one signature.
            return static_cast<eng::Component*>(go.AddComponent<NoAdsPopUpNoThanksButton>());
        }));
    UiTemplates::RegisterType(
        "InterstitialLoadingController", M([](eng::GameObject& go, const Json& v, eng::GameObject& root) {
            auto* c = go.AddComponent<InterstitialLoadingController>();
            // The JSON keys differ from the member names: popupFader fills m_PopupFader and
            // prepareImage fills m_InterPrapereImage. Either side can be renamed only by changing
            // this line pair.
            c->m_PopupFader = Ref<eng::ui::Image>(v, "popupFader", root);
            c->m_InterPrapereImage = Ref<eng::ui::Image>(v, "prepareImage", root);
            // A negative duration becomes zero, and a missing one leaves the component's own
            // default as the fallback.
            c->m_PopupAnimationDuration =
                std::max(0.0f, Number(v, "animationSeconds", c->m_PopupAnimationDuration));
            // The alpha is on a scale of 0 to 255, not 0 to 1: a value of 300 is cut to 255 and
            // -10 is raised to 0, while 0.5 would be almost transparent.
            c->m_PopupFaderAlphaValue =
                std::clamp(Number(v, "faderAlpha", c->m_PopupFaderAlphaValue), 0.0f, 255.0f);
            return static_cast<eng::Component*>(c);
        }));
}

// Covers the main windows, the level HUD with its hints and buttons, the level pop-ups and the
// loading bar. The names are distinct from those of the other two groups, so none of the three
// depends on being run before another.
void Register() {
    using M = UiTemplates::ComponentMaker;
    UiTemplates::RegisterType("MainMenuWindow",
                              M([](eng::GameObject& go, const Json& v, eng::GameObject& root) {
                                  auto* w = AddWindow<MainMenuWindow>(go, v, root);
                                  w->playButton = Ref<eng::ui::Button>(v, "playButton", root);
                                  w->subtitle = Ref<eng::ui::Text>(v, "subtitle", root);
                                  return static_cast<eng::Component*>(w);
                              }));
    UiTemplates::RegisterType("GamePlayWindow",
                              M([](eng::GameObject& go, const Json& v, eng::GameObject& root) {
                                  auto* w = AddWindow<GamePlayWindow>(go, v, root);
                                  // The key is myCanvas, without the prefix of the member, and it
                                  // has to lead to a CanvasGroup, not to a canvas.
                                  w->m_MyCanvas = Ref<eng::ui::CanvasGroup>(v, "myCanvas", root);
                                  return static_cast<eng::Component*>(w);
                              }));
    UiTemplates::RegisterType("GameWonWindow",
                              M([](eng::GameObject& go, const Json& v, eng::GameObject& root) {
                                  // Has no fields of its own to read, so the pointer from
                                  // AddWindow is returned directly.
                                  return static_cast<eng::Component*>(AddWindow<GameWonWindow>(go, v, root));
                              }));
    UiTemplates::RegisterType("GameFailedWindow",
                              M([](eng::GameObject& go, const Json& v, eng::GameObject& root) {
                                  auto* w = AddWindow<GameFailedWindow>(go, v, root);
                                  w->retryButton = Ref<eng::ui::Button>(v, "retryButton", root);
                                  return static_cast<eng::Component*>(w);
                              }));
    UiTemplates::RegisterType("LevelPanel", M([](eng::GameObject& go, const Json& v, eng::GameObject& root) {
                                  // Added as a plain component: window values such as the fade
                                  // times are not read for it.
                                  auto* p = go.AddComponent<LevelPanel>();
                                  p->levelText = Ref<eng::ui::Text>(v, "levelText", root);
                                  return static_cast<eng::Component*>(p);
                              }));
    UiTemplates::RegisterType("FindKeyHintUI",
                              M([](eng::GameObject& go, const Json& v, eng::GameObject& root) {
                                  auto* h = go.AddComponent<FindKeyHintUI>();
                                  h->HintButtonCurrency = Ref<eng::ui::Button>(v, "HintButtonCurrency", root);
                                  h->HintButtonRewarded = Ref<eng::ui::Button>(v, "HintButtonRewarded", root);
                                  h->CostText = Ref<eng::ui::Text>(v, "CostText", root);
                                  // Stored as an object through Node, unlike the component handles
                                  // above it. The key is spelled like the type registered further
                                  // down, but here it holds a path, and nothing checks that the
                                  // object has that component.
                                  h->UIFollowWorldTransform = Node(v, "UIFollowWorldTransform", root);
                                  return static_cast<eng::Component*>(h);
                              }));
    UiTemplates::RegisterType("LabeledBoxHintUI",
                              M([](eng::GameObject& go, const Json& v, eng::GameObject& root) {
                                  auto* h = go.AddComponent<LabeledBoxHintUI>();
                                  // Uses the same keys for buttons and cost as FindKeyHintUI, but
                                  // has no object to follow.
                                  h->HintButtonCurrency = Ref<eng::ui::Button>(v, "HintButtonCurrency", root);
                                  h->HintButtonRewarded = Ref<eng::ui::Button>(v, "HintButtonRewarded", root);
                                  h->CostText = Ref<eng::ui::Text>(v, "CostText", root);
                                  return static_cast<eng::Component*>(h);
                              }));
    UiTemplates::RegisterType(
        "LabeledBoxSideQuestUI", M([](eng::GameObject& go, const Json& v, eng::GameObject& root) {
            auto* q = go.AddComponent<LabeledBoxSideQuestUI>();
            // Without an array under this key the list simply stays empty. Entries that are not
            // strings and paths that lead nowhere are skipped, so positions can shift: if the
            // second of three paths is not found, the third toggle ends up at index 1. An object
            // that is found but has no Toggle still takes a place, with an empty handle.
            if (auto it = v.find("SideQuestToggles"); it != v.end() && it->is_array())
                for (const Json& path : *it)
                    if (path.is_string())
                        if (eng::GameObject* t = UiTemplates::FindPath(root, path))
                            q->SideQuestToggles.emplace_back(t->GetComponent<eng::ui::Toggle>());
            return static_cast<eng::Component*>(q);
        }));
    UiTemplates::RegisterType("CustomShapeGridRestartButton",
                              M([](eng::GameObject& go, const Json& v, eng::GameObject& root) {
                                  auto* r = go.AddComponent<CustomShapeGridRestartButton>();
                                  // The whole object is kept for baseObj, while button is a handle
                                  // to the Button component.
                                  r->baseObj = Node(v, "baseObj", root);
                                  r->button = Ref<eng::ui::Button>(v, "button", root);
                                  return static_cast<eng::Component*>(r);
                              }));
    UiTemplates::RegisterType("UIFollowWorldTransform",
                              M([](eng::GameObject& go, const Json& v, eng::GameObject& root) {
                                  auto* f = go.AddComponent<UIFollowWorldTransform>();
                                  // Main and Icon are set independently, each only if its object
                                  // is found, so GetRect is never handed a null object and a
                                  // missing one leaves that handle as it was.
                                  if (eng::GameObject* m = Node(v, "Main", root))
                                      f->Main = eng::ui::GetRect(m);
                                  if (eng::GameObject* i = Node(v, "Icon", root))
                                      f->Icon = eng::ui::GetRect(i);
                                  return static_cast<eng::Component*>(f);
                              }));
    UiTemplates::RegisterType("PlayButton", M([](eng::GameObject& go, const Json&, eng::GameObject&) {
                                  return static_cast<eng::Component*>(go.AddComponent<PlayButton>());
                              }));
    UiTemplates::RegisterType("RestartButton", M([](eng::GameObject& go, const Json&, eng::GameObject&) {
                                  return static_cast<eng::Component*>(go.AddComponent<RestartButton>());
                              }));
    UiTemplates::RegisterType("RestartPopup",
                              M([](eng::GameObject& go, const Json& v, eng::GameObject& root) {
                                  // The helper has already read the window values, the notice
                                  // values and actionButton, so only the level text is left to
                                  // fill.
                                  auto* p = AddHideEventPopUp<RestartPopup>(go, v, root);
                                  p->levelText = Ref<eng::ui::Text>(v, "levelText", root);
                                  return static_cast<eng::Component*>(p);
                              }));
    UiTemplates::RegisterType(
        "ContinuePopup", M([](eng::GameObject& go, const Json& v, eng::GameObject& root) {
            // Takes nothing beyond what the helper reads, so it has no fields of its own in the
            // values.
            return static_cast<eng::Component*>(AddHideEventPopUp<ContinuePopup>(go, v, root));
        }));
    UiTemplates::RegisterType("SoClose", M([](eng::GameObject& go, const Json& v, eng::GameObject& root) {
                                  // Built from AddWindow and ApplyNoticeValues separately, because
                                  // it has two buttons, keepPlaying and noThanks, where
                                  // AddHideEventPopUp would look for one actionButton.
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
                                  // Same two steps as for SoClose, followed by a retryButton in
                                  // place of actionButton.
                                  UiTemplates::ApplyNoticeValues(*p, v, root);
                                  p->retryButton = Ref<eng::ui::Button>(v, "retryButton", root);
                                  return static_cast<eng::Component*>(p);
                              }));
    UiTemplates::RegisterType(
        "GameOpenLoading", M([](eng::GameObject& go, const Json& v, eng::GameObject& root) {
            auto* bar = go.AddComponent<GameOpenLoading>();
            // The slider is made here, on the object named by "slider", filling "fillRect".
            auto it = v.find("slider");
            // If the key is missing, is not a string or names no object, the whole block is
            // skipped: the bar is still created, but its slider handle is not set.
            if (eng::GameObject* s = it != v.end() && it->is_string()
                                         ? UiTemplates::FindPath(root, it->get<std::string>())
                                         : nullptr) {
                auto* slider = s->GetComponent<eng::ui::Slider>();
                // A slider already on the object is reused, so the object does not end up with two
                // of them.
                if (!slider) slider = s->AddComponent<eng::ui::Slider>();
                // The bar is for display only, so the player must not be able to drag it.
                slider->SetInteractable(false);
                auto fill = v.find("fillRect");
                // The fill is optional: without a valid path the slider is still handed to the
                // bar, just with no fill rect set here.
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

// The three groups above have internal linkage, so other files can reach them only through this
// function. RegisterSettingsTypes is called along with them, so one call covers the settings types
// as well; a new group has to be added here or its names stay unregistered.
void RegisterInterfaceTypes() {
    Register();
    RegisterHudPanels();
    RegisterAdScreens();
    RegisterSettingsTypes();
}

} // namespace game
