// One headless frame (Engine::Tick) of a dressed room: the pet room (its dog, the bowl's
// ripple) with the flat basket strip's tiles up, plus a world-following marker on the dog
// and a swaying plant, spinning fan and flickering candle beside it. Frames are fixed
// 1/60 s steps.

#include <benchmark/benchmark.h>

#include "bench/game_fixture.h"
#include "game/boxes/ui_basket.h"
#include "game/framework/ui_follow_world_transform.h"
#include "game/framework/visual_behaviours.h"
#include "game/levels/room_environment.h"
#include "platform/render/light.h"
#include "platform/ui/canvas.h"

namespace {

void BM_DressedRoomTick(benchmark::State& state) {
    eng::LogCapture quiet;
    bench_fixture::GameSession s(false);
    if (auto* remote = dynamic_cast<eng::services::LocalRemoteValueStore*>(
            &eng::services::RemoteValueStore::GetInstance()))
        remote->SetValue("basket_ui", true);
    auto step = [&s] {
        s.engine().Tick(1.0f / 60.0f);
        return !s.engine().quitting();
    };
    std::string why;
    const int pet = bench_fixture::Content::Get().NumberOf(151);
    if (!s.Start(step) || !s.Play("level " + std::to_string(pet) + "\nwait 1\n", &why)) {
        state.SkipWithError(why.empty() ? "the pet room did not load" : why.c_str());
        return;
    }
    eng::Engine& engine = s.engine();
    const auto* dog = engine.FindObjectOfType<game::PetroomDog>();
    const auto* tiles = engine.FindObjectOfType<game::UIBasketController>();
    if (!dog || !tiles || !tiles->gridController() || tiles->gridController()->tiles.empty()) {
        state.SkipWithError("the pet room has no dog or no tiles");
        return;
    }
    eng::GameObject* props = engine.CreateGameObject("BenchProps");
    props->AddComponent<game::FloatingSway>()->X = true;
    props->AddComponent<game::SimpleRotateObject>()->Y = true;
    eng::GameObject* candle = engine.CreateGameObject("BenchCandle", props->transform());
    candle->AddComponent<eng::Light>()->SetIntensity(1.2f);
    candle->AddComponent<game::LightFlicker>();
    eng::GameObject* marker = eng::ui::CreateUIObject("BenchMarker", tiles->transform());
    auto* follow = marker->AddComponent<game::UIFollowWorldTransform>();
    follow->Follow.Reset(const_cast<game::PetroomDog*>(dog)->transform());
    follow->Main.Reset(eng::ui::GetRect(marker));
    follow->Icon.Reset(eng::ui::GetRect(marker));
    for (auto _ : state)
        engine.Tick(1.0f / 60.0f);
    state.counters["tiles"] = static_cast<double>(tiles->gridController()->tiles.size());
}
BENCHMARK(BM_DressedRoomTick)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
