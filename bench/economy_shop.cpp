// The skin shop in the shipped game, headless, over level 1 (a fridge level):
// - open: the shop's opening from a closed window (every menu's items re-read, the first
//   category clicked, the preview shown) and its first frame; closing is not timed;
// - swipe: one page turn of a paged menu and the frames until it settles (0.3 s);
// - equip: one box skin equipped, which every box of the level and the preview re-dress.

#include <benchmark/benchmark.h>

#include "bench/game_fixture.h"
#include "game/economy/shop_preview.h"
#include "game/economy/skin_events.h"
#include "game/economy/skin_shop.h"
#include "game/framework/event_manager.h"
#include "game/framework/window_system.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;

struct ShopSession {
    bench_fixture::GameSession s{false};
    game::WindowSystem* windows = nullptr;
    std::string why;

    // Level 1 up; false with the reason given to `state`.
    bool Start(benchmark::State& state) {
        auto step = [this] {
            s.engine().Tick(kStep);
            return !s.engine().quitting();
        };
        if (s.Start(step) && s.Play("wait 1\n", &why)) windows = game::Tovan::GetSystem<game::WindowSystem>();
        if (!windows) state.SkipWithError(why.empty() ? "level 1 did not load" : why.c_str());
        return windows != nullptr;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            s.engine().Tick(kStep);
    }
    game::SkinShopWindow* Open() {
        windows->GetShop();
        s.engine().Tick(kStep);
        return windows->Get<game::SkinShopWindow>();
    }
};

void BM_OpenShop(benchmark::State& state) {
    eng::LogCapture quiet;
    ShopSession shop;
    if (!shop.Start(state)) return;
    for (auto _ : state) {
        game::SkinShopWindow* w = shop.Open();
        state.PauseTiming();
        if (!w) {
            state.SkipWithError("the shop did not open");
            break;
        }
        shop.Frames(40);
        w->CloseShop();
        shop.Frames(40);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenShop)->Unit(benchmark::kMicrosecond);

void BM_ShopPageSwipe(benchmark::State& state) {
    eng::LogCapture quiet;
    ShopSession shop;
    if (!shop.Start(state)) return;
    game::SkinShopWindow* w = shop.Open();
    auto* menu = w ? dynamic_cast<game::MorePageShopMenu*>(w->CurrentMenu()) : nullptr;
    if (!menu || menu->PageCount() < 2) {
        state.SkipWithError("the shop's first menu does not page");
        return;
    }
    shop.Frames(40);
    bool next = true;
    for (auto _ : state) {
        if (next)
            menu->GoNext();
        else
            menu->GoPrevious();
        next = !next;
        shop.Frames(18);
    }
}
BENCHMARK(BM_ShopPageSwipe)->Unit(benchmark::kMicrosecond);

void BM_EquipBoxSkin(benchmark::State& state) {
    eng::LogCapture quiet;
    ShopSession shop;
    if (!shop.Start(state)) return;
    const char* boxes[] = {"BoxRoundMint", "BoxGlassSky"};
    int i = 0;
    for (auto _ : state) {
        const char* id = boxes[i++ % 2];
        game::EventManager::Send(game::ShopItemPreviewedEvent::Create(
            std::string(id), std::vector<std::string>{},
            i % 2 ? game::BoxSkinType::Default : game::BoxSkinType::Glassy));
    }
}
BENCHMARK(BM_EquipBoxSkin)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
