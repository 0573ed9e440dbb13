// One touch on a dirty floor at the shipped mask and brush sizes:
// - the brush stamp alone (read and write every brush pixel of the mask),
// - the stamp plus handing the mask on: binding it to the floor's material again and
//   copying its pixels out as the window back end's texture upload takes them.
// The stamps walk the mask so every touch lands on fresh dirt; the mask is renewed
// outside the timing once it has been crossed.

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "game/boxes/dirt_rules.h"
#include "game/flow/dirt_textures.h"
#include "platform/render/material.h"

namespace {

struct Walk {
    std::shared_ptr<eng::Texture2D> mask =
        std::make_shared<eng::Texture2D>(*game::dirt_textures::Mask(game::dirt_textures::kMaskSize));
    std::shared_ptr<const eng::Texture2D> brush = game::dirt_textures::Brush();
    int step = 0;

    game::MaskPixel Next(benchmark::State& state) {
        const int n = game::dirt_textures::kMaskSize / 4;
        if (step >= n * n) {
            state.PauseTiming();
            mask =
                std::make_shared<eng::Texture2D>(*game::dirt_textures::Mask(game::dirt_textures::kMaskSize));
            step = 0;
            state.ResumeTiming();
        }
        const game::MaskPixel p{(step % n) * 4, (step / n) * 4};
        ++step;
        return p;
    }
};

void BM_BrushStamp(benchmark::State& state) {
    Walk walk;
    for (auto _ : state)
        benchmark::DoNotOptimize(game::StampBrush(*walk.mask, *walk.brush, walk.Next(state)));
}
BENCHMARK(BM_BrushStamp);

void BM_BrushStampAndMaskUpload(benchmark::State& state) {
    Walk walk;
    auto material = std::make_shared<eng::Material>("Dirty floor", "DirtyFloor");
    const size_t bytes = walk.mask->GetPixels32().size() * sizeof(eng::Color32);
    std::vector<unsigned char> upload(bytes);
    for (auto _ : state) {
        benchmark::DoNotOptimize(game::StampBrush(*walk.mask, *walk.brush, walk.Next(state)));
        material->SetTexture("_DirtMask", eng::TextureRef(walk.mask));
        std::memcpy(upload.data(), walk.mask->GetPixels32().data(), bytes);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BrushStampAndMaskUpload);

} // namespace

BENCHMARK_MAIN();
