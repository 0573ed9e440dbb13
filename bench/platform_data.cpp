// Costs of the data helpers that run during play: money text, remote-config
// records, pooled spawns and photo thumbnails.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/format.h"
#include "platform/image/texture.h"
#include "platform/json/json.h"
#include "platform/pool/pool.h"

namespace {

void BM_FormatN0(benchmark::State& state) {
    double v = 1234567.5;
    for (auto _ : state) {
        benchmark::DoNotOptimize(eng::FormatN0(v));
        v += 1.25;
    }
}
BENCHMARK(BM_FormatN0);

void BM_FormatFixed(benchmark::State& state) {
    double v = 1.2345;
    for (auto _ : state) {
        benchmark::DoNotOptimize(eng::FormatFixed(v, 2));
        v += 0.001;
    }
}
BENCHMARK(BM_FormatFixed);

void BM_TryParseDouble(benchmark::State& state) {
    double out = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(eng::TryParseDouble(" -12345.678e-2 ", out));
}
BENCHMARK(BM_TryParseDouble);

struct Social {
    bool IsSocialFeatureActive = true;
    int SocialFeatureStartLevel = 1;
    int ShareButtonRewardedPostCount = 10;
    int FeedPostCountFridge = 7;
    int FeedPostCountMakeup = 3;
    bool ShowAdsWhenClosed = false;
    std::vector<int> PassRatios{60, 80, 100};
    std::vector<std::string> CheapItems;
    template <class V> void Fields(V& v) {
        v("IsSocialFeatureActive", IsSocialFeatureActive);
        v("SocialFeatureStartLevel", SocialFeatureStartLevel);
        v("ShareButtonRewardedPostCount", ShareButtonRewardedPostCount);
        v("FeedPostCountFridge", FeedPostCountFridge);
        v("FeedPostCountMakeup", FeedPostCountMakeup);
        v("ShowAdsWhenClosed", ShowAdsWhenClosed);
        v("PassRatios", PassRatios);
        v("CheapItems", CheapItems);
    }
};

void BM_JsonReadRecord(benchmark::State& state) {
    const std::string text =
        R"({"isSocialFeatureActive":false,"socialFeatureStartLevel":3,"shareButtonRewardedPostCount":12,)"
        R"("feedPostCountFridge":9,"feedPostCountMakeup":4,"showAdsWhenClosed":true,"passRatios":[50,75,100],)"
        R"("cheapItems":["Milk","Eggs","Butter","Cheese","Yoghurt","Juice"]})";
    for (auto _ : state) {
        Social s;
        benchmark::DoNotOptimize(eng::JsonRead(text, s));
    }
}
BENCHMARK(BM_JsonReadRecord);

// One placed object taken from the pool and returned, as a gesture does.
void BM_PoolSpawnDespawn(benchmark::State& state) {
    eng::Engine engine;
    eng::GameObject* tmpl = engine.CreateTemplate("Milk");
    for (int i = 0; i < 3; ++i)
        engine.CreateGameObject("Part", tmpl->transform());
    eng::Transform* parent = engine.CreateGameObject("Box")->transform();
    eng::PoolManager& pools = eng::PoolManager::Instance();
    pools.Prewarm(tmpl, 1);
    for (auto _ : state) {
        eng::GameObject* go = pools.Spawn(tmpl, parent);
        pools.Despawn(go);
    }
}
BENCHMARK(BM_PoolSpawnDespawn);

eng::Texture2D Photo(int w, int h) {
    eng::Texture2D t(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            t.SetPixel32(x, y, eng::Color32(uint8_t(x), uint8_t(y), uint8_t(x ^ y), 255));
    return t;
}

void BM_PhotoThumbnail(benchmark::State& state) {
    eng::Texture2D photo = Photo(720, 1280);
    for (auto _ : state)
        benchmark::DoNotOptimize(photo.Scaled(180, 320));
}
BENCHMARK(BM_PhotoThumbnail)->Unit(benchmark::kMillisecond);

void BM_PhotoEncodeJpg(benchmark::State& state) {
    eng::Texture2D photo = Photo(720, 1280);
    for (auto _ : state)
        benchmark::DoNotOptimize(photo.EncodeToJPG(75));
}
BENCHMARK(BM_PhotoEncodeJpg)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
