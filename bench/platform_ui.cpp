// The UI model's per-frame costs on a shop-sized screen: hit-testing a
// pointer, building the draw list, and rebuilding a scroll list's layout.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/engine.h"
#include "platform/core/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_draw.h"

using namespace eng;
using namespace eng::ui;

namespace {

// A window with a masked scroll list of `items` rows (image, label, button each)
// over a HUD canvas with a few dozen images.
struct Shop {
    Engine engine;
    EventSystem* events = nullptr;
    RectTransform* content = nullptr;

    explicit Shop(int items) {
        Screen::SetSize(1080, 1920);
        events = engine.CreateGameObject("events")->AddComponent<EventSystem>();
        GameObject* hud = CreateCanvas("hud");
        for (int i = 0; i < 40; ++i) {
            GameObject* icon = CreateUIObject("icon", hud->transform());
            GetRect(icon)->Place({0, 1}, {0, 1}, {80, 80},
                                 {60.0f + float(i % 10) * 100, -60.0f - float(i / 10) * 100});
            icon->AddComponent<Image>();
        }
        GameObject* window = CreateCanvas("shop");
        window->GetComponent<Canvas>()->SetSortingOrder(5);
        GameObject* view = CreateUIObject("view", window->transform());
        GetRect(view)->Stretch();
        view->AddComponent<Image>();
        view->AddComponent<RectMask2D>();
        auto* scroll = view->AddComponent<ScrollRect>();
        content = GetRect(CreateUIObject("content", view->transform()));
        content->Place({0, 1}, {1, 1}, {0, 0}, {0, 0});
        content->SetPivot({0.5f, 1});
        scroll->SetContent(content);
        auto* list = content->gameObject()->AddComponent<VerticalLayoutGroup>();
        list->SetSpacing(10);
        list->SetChildControlHeight(true);
        list->SetChildForceExpandHeight(false);
        list->SetChildControlWidth(true);
        content->gameObject()->AddComponent<ContentSizeFitter>()->SetVerticalFit(
            ContentSizeFitter::FitMode::PreferredSize);
        for (int i = 0; i < items; ++i) {
            GameObject* row = CreateUIObject("row" + std::to_string(i), content);
            row->AddComponent<Image>();
            row->AddComponent<LayoutElement>()->SetPreferredHeight(160);
            GameObject* label = CreateUIObject("label", row->transform());
            GetRect(label)->Stretch();
            label->AddComponent<Text>()->SetText("Item " + std::to_string(i));
            GameObject* buy = CreateUIObject("buy", row->transform());
            GetRect(buy)->Place({1, 0.5f}, {1, 0.5f}, {200, 100}, {-120, 0});
            buy->AddComponent<Image>();
            buy->AddComponent<Button>();
        }
        engine.Tick(1.0f / 60);
    }
};

void BM_UiRaycastAll(benchmark::State& state) {
    Shop shop(int(state.range(0)));
    int hits = 0;
    for (auto _ : state) {
        hits += int(shop.events->RaycastAll({960, 1700}).size());
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UiRaycastAll)->Arg(20)->Arg(200);

void BM_UiDrawList(benchmark::State& state) {
    Shop shop(int(state.range(0)));
    size_t n = 0;
    for (auto _ : state) {
        n += BuildDrawList(shop.engine).size();
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UiDrawList)->Arg(20)->Arg(200);

void BM_UiListRelayout(benchmark::State& state) {
    Shop shop(int(state.range(0)));
    RectTransform* first = AsRect(shop.content->GetChild(0));
    auto* element = first->gameObject()->GetComponent<LayoutElement>();
    float h = 160;
    for (auto _ : state) {
        h = h == 160 ? 200 : 160;
        element->SetPreferredHeight(h);
        LayoutRebuilder::ForceRebuildLayoutImmediate(shop.content);
        benchmark::DoNotOptimize(shop.content->size());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UiListRelayout)->Arg(20)->Arg(200);

} // namespace

BENCHMARK_MAIN();
