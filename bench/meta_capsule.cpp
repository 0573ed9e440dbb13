// The capsule machine and the weight challenge in a booted game (shipped assets): one
// opening's rebuild of the reward list and one draw (the pending reward written to the
// preferences), and one change of the scale's weight with the frame that shows its
// read-out. Frames are fixed 1/60 s steps.

#include <benchmark/benchmark.h>

#include "bench/game_fixture.h"
#include "game/meta/gashapon_controller.h"
#include "game/meta/weight_challenge.h"

namespace {

// Every group repeatable, so each draw finds the same list.
constexpr const char* kRepeatableGroups =
    R"({"m_AllRewards":[)"
    R"({"rewardName":"Money","rewardRate":50,"rewardAmount":25,"isConceptDependedReward":false,"isUniqueReward":false},)"
    R"({"rewardName":"Undo","rewardRate":30,"rewardAmount":2,"isConceptDependedReward":false,"isUniqueReward":false},)"
    R"({"rewardName":"Trophy","rewardRate":20,"rewardAmount":1,"isConceptDependedReward":true,"isUniqueReward":false}]})";

bool Boot(bench_fixture::GameSession& s, benchmark::State& state) {
    if (auto* remote = dynamic_cast<eng::services::LocalRemoteValueStore*>(
            &eng::services::RemoteValueStore::GetInstance())) {
        remote->SetValue("is_gashapon_active", true);
        remote->SetValue("is_weight_challenge_enable", true);
        remote->SetValue("gashapon_all_rewards", std::string(kRepeatableGroups));
    }
    auto step = [&s] {
        s.engine().Tick(1.0f / 60.0f);
        return !s.engine().quitting();
    };
    std::string why;
    if (!s.Start(step) || !s.Play("level 2\nwait 0.5\n", &why)) {
        state.SkipWithError(why.empty() ? "level 2 did not load" : why.c_str());
        return false;
    }
    return true;
}

void BM_CapsuleListAndDraw(benchmark::State& state) {
    eng::LogCapture quiet;
    bench_fixture::GameSession s(false);
    if (!Boot(s, state)) return;
    auto* machine = s.engine().FindObjectOfType<game::GashaponController>();
    if (!machine || machine->Available().empty()) {
        state.SkipWithError("no capsule machine with rewards");
        return;
    }
    int roll = 0;
    for (auto _ : state) {
        machine->CheckAllRewards();
        machine->CheckGashaReward(roll);
        roll = (roll + 37) % 100;
        benchmark::DoNotOptimize(machine->LastReward());
    }
}
BENCHMARK(BM_CapsuleListAndDraw)->Unit(benchmark::kMicrosecond);

void BM_ChallengeWeightChange(benchmark::State& state) {
    eng::LogCapture quiet;
    bench_fixture::GameSession s(false);
    if (!Boot(s, state)) return;
    auto* scale = s.engine().FindObjectOfType<game::WeightChallengeEnvironmentController>();
    if (!scale) {
        state.SkipWithError("no scale");
        return;
    }
    float delta = 0.25f;
    for (auto _ : state) {
        scale->UpdateWeightAmount(delta);
        s.engine().Tick(1.0f / 60.0f);
        delta = -delta;
        benchmark::DoNotOptimize(scale->DisplayedWeight());
    }
}
BENCHMARK(BM_ChallengeWeightChange)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
