// 10,000 ray queries against 500 mixed colliders (boxes, spheres, capsules,
// a third of them turned), rays from a camera-like point into the scene.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/physics/physics.h"

using namespace eng;

namespace {

constexpr int kColliders = 500;
constexpr int kRays = 10000;

struct Scene {
    Engine engine;
    std::vector<Ray> rays;

    Scene() {
        Random rng(7);
        for (int i = 0; i < kColliders; ++i) {
            GameObject* go = engine.CreateGameObject("c");
            go->transform()->SetPosition(
                {rng.Range(-20.0f, 20.0f), rng.Range(-10.0f, 10.0f), rng.Range(5.0f, 60.0f)});
            if (i % 3 == 0)
                go->transform()->SetEulerAngles({rng.Range(0.0f, 360.0f), rng.Range(0.0f, 360.0f), 0});
            switch (i % 3) {
            case 0:
                go->AddComponent<BoxCollider>()->SetSize({rng.Range(0.3f, 2.0f), rng.Range(0.3f, 2.0f), 1});
                break;
            case 1:
                go->AddComponent<SphereCollider>()->SetRadius(rng.Range(0.2f, 1.0f));
                break;
            default: {
                auto* c = go->AddComponent<CapsuleCollider>();
                c->SetRadius(0.3f);
                c->SetHeight(rng.Range(0.6f, 3.0f));
                c->SetDirection(i % 2);
            }
            }
        }
        Vec3 eye{0, 15, -20};
        for (int i = 0; i < kRays; ++i) {
            Vec3 target{rng.Range(-20.0f, 20.0f), rng.Range(-10.0f, 10.0f), rng.Range(5.0f, 60.0f)};
            rays.push_back({eye, (target - eye).Normalized()});
        }
    }
};

void BM_Raycast10k(benchmark::State& state) {
    Scene scene;
    int hits = 0;
    for (auto _ : state) {
        for (const Ray& r : scene.rays) {
            RaycastHit hit;
            hits += Physics::Raycast(r, 100.0f, Physics::kAllLayers, &hit) ? 1 : 0;
        }
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hit_ratio"] = double(hits) / (double(state.iterations()) * kRays);
    state.SetItemsProcessed(state.iterations() * kRays);
}
BENCHMARK(BM_Raycast10k)->Unit(benchmark::kMillisecond);

void BM_RaycastAll10k(benchmark::State& state) {
    Scene scene;
    size_t hits = 0;
    for (auto _ : state) {
        for (const Ray& r : scene.rays)
            hits += Physics::RaycastAll(r, 100.0f, Physics::kAllLayers).size();
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * kRays);
}
BENCHMARK(BM_RaycastAll10k)->Unit(benchmark::kMillisecond);

// Every collider moves between batches, so each batch refreshes every cached world matrix.
void BM_Raycast10kAfterMoves(benchmark::State& state) {
    Scene scene;
    auto colliders = scene.engine.FindObjectsOfType<Collider>();
    float dx = 0.01f;
    int hits = 0;
    for (auto _ : state) {
        for (Collider* c : colliders)
            c->transform()->Translate({dx, 0, 0}, Transform::Space::World);
        dx = -dx;
        for (const Ray& r : scene.rays)
            hits += Physics::Raycast(r, 100.0f, Physics::kAllLayers, nullptr) ? 1 : 0;
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * kRays);
}
BENCHMARK(BM_Raycast10kAfterMoves)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
