// Costs of the audio callback, animator frames and procedural meshes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/render/mesh_builder.h"

using namespace eng;

namespace {

// One device buffer of 512 frames at 48 kHz with N voices resampled from 44.1 kHz.
void BM_MixVoices(benchmark::State& state) {
    Engine engine;
    std::vector<float> tone(44100);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = std::sin(float(i) * 0.05f);
    auto clip = std::make_shared<AudioClip>("tone", 1, 44100, tone);
    auto* src = engine.CreateGameObject("s")->AddComponent<AudioSource>();
    src->SetPitch(1.1f);
    for (int i = 0; i < state.range(0); ++i)
        src->PlayOneShot(clip, 0.5f);
    AudioOutput::Get().SetDeviceDriven(true);
    std::vector<float> out(512 * 2);
    for (auto _ : state) {
        std::fill(out.begin(), out.end(), 0.0f);
        AudioOutput::Get().Mix(out.data(), 512, 48000);
        benchmark::DoNotOptimize(out.data());
        src->Stop();
        for (int i = 0; i < state.range(0); ++i)
            src->PlayOneShot(clip, 0.5f);
    }
    AudioOutput::Get().StopAll();
    AudioOutput::Get().SetDeviceDriven(false);
    state.SetItemsProcessed(state.iterations() * state.range(0) * 512);
}
BENCHMARK(BM_MixVoices)->Arg(1)->Arg(16)->Arg(64);

// A frame of many looping animators with events and curves (a room of props).
void BM_AnimatorFrame(benchmark::State& state) {
    Engine engine;
    auto clip = std::make_shared<AnimationClip>();
    clip->length = 1;
    clip->loop = true;
    clip->events.push_back({0.5f, "Tick", {}, 0, 0});
    clip->curves.push_back(
        {"", CurveProperty::Rotation, {{0, {0, 0, 0}}, {0.5f, {0, 20, 0}}, {1, {0, 0, 0}}}});
    auto ctrl = std::make_shared<AnimatorController>();
    ctrl->AddState("Sway", clip);
    std::vector<Animator*> anims;
    for (int i = 0; i < state.range(0); ++i) {
        GameObject* go = engine.CreateGameObject("prop");
        go->AddComponent<AnimationEventReceiver>()->Register("Tick", [] {});
        anims.push_back(go->AddComponent<Animator>(ctrl));
    }
    for (auto _ : state)
        for (Animator* a : anims)
            a->Advance(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AnimatorFrame)->Arg(100)->Arg(1000);

// Building a rounded grocery box from scratch (cache cleared each time).
void BM_RoundedBoxBuild(benchmark::State& state) {
    for (auto _ : state) {
        MeshBuilder::ClearCache();
        benchmark::DoNotOptimize(MeshBuilder::RoundedBox({1, 0.6f, 0.4f}, 0.08f, int(state.range(0))));
    }
    MeshBuilder::ClearCache();
}
BENCHMARK(BM_RoundedBoxBuild)->Arg(4)->Arg(12);

} // namespace

BENCHMARK_MAIN();
