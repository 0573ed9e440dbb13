// The fit rules per touch on the largest box a level uses: 6 x 6 cells on 4
// floors, a third to a half filled with objects of mixed sizes and a separator.
// Each iteration touches every cell once with one object size.

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <vector>

#include "game/placement/input_rules.h"
#include "platform/core/log.h"
#include "platform/core/random.h"

using namespace game;

namespace {

ObjectData Size(int width, int length, int height) {
    ObjectData d;
    d.Width = width;
    d.Length = length;
    d.Height = height;
    return d;
}

// The benchmark argument indexes this table: 3 is the 2 x 2 x 1 object, 6 the 3 x 2 x 2 one.
const ObjectData kSizes[] = {Size(1, 1, 1), Size(1, 1, 2), Size(2, 1, 1), Size(2, 2, 1),
                             Size(2, 2, 2), Size(1, 3, 1), Size(3, 2, 2)};

// The grid is given raw pointers to the placed objects, so this struct owns them next to it.
struct MixedBox {
    CellGrid grid{6, 6, 4, CellLayout{0.31f}};
    std::vector<std::unique_ptr<ObjectGridDataContainer>> objects;

    MixedBox() {
        // A separator across row 5, two floors high.
        for (int c = 0; c < 6; ++c)
            for (int f = 0; f < 2; ++f)
                grid.at(5, c, f).isFilled = true;
        // 6 columns x 2 floors = 12 separator cells.
        grid.ExcludeFromCount(12);
        // The fixed seed builds the same box for each size and switch setting, so their figures
        // can be compared.
        eng::Random rng(3);
        // The 400 tries bound the loop, since a random touch may not fit. The last object can
        // carry the count past 50, as the largest takes 3 x 2 x 2 = 12 cells.
        for (int i = 0; i < 400 && grid.FilledGridCount() < 50; ++i) {
            const GridIndex touch{rng.Range(0, 6), rng.Range(0, 6)};
            const ObjectData size = kSizes[rng.Range(0, 7)];
            InputRules rules(grid, size, {}, touch);
            std::optional<InputIndexData> data;
            GridIndex index;
            if (!rules.TryGetInput(data, index)) continue;
            auto o = std::make_unique<ObjectGridDataContainer>();
            o->ObjectData = size;
            o->widthCoordinates = data->xIndexList;
            o->lengthCoordinates = data->yIndexList;
            // data->z is the lowest floor taken: height 2 from floor 1 gives floors 1 and 2.
            for (int f = data->z; f < data->z + size.Height; ++f)
                o->heightCoordinates.push_back(f);
            // Width coordinates index rows and length coordinates index columns. The cells must be
            // marked here, or later touches could be given the same ones.
            for (int r : o->widthCoordinates)
                for (int c : o->lengthCoordinates)
                    for (int f : o->heightCoordinates)
                        grid.at(r, c, f).isFilled = true;
            grid.Record(o.get());
            objects.push_back(std::move(o));
        }
    }
};

void RunTouches(benchmark::State& state, const FitSwitches& switches) {
    eng::Log::SetSink([](eng::LogLevel, const std::string&) {}); // separator warnings
    MixedBox box;
    const ObjectData size = kSizes[state.range(0)];
    // One rules object serves the whole run and is re-aimed by UpdateValues, so its construction
    // is not timed.
    InputRules rules(box.grid, size, {}, {0, 0}, switches);
    int fits = 0;
    for (auto _ : state) {
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 6; ++c) {
                const GridIndex touch{r, c};
                rules.UpdateValues(box.grid, size, box.grid.at(r, c, 0).localGridPosition, touch, switches);
                std::optional<InputIndexData> data;
                GridIndex index;
                // A fit is only counted and its cells are not marked, so each pass meets the same
                // box.
                fits += rules.TryGetInput(data, index) ? 1 : 0;
                benchmark::DoNotOptimize(data);
            }
    }
    eng::Log::SetSink({});
    state.SetItemsProcessed(state.iterations() * 36);
    state.counters["filled"] = box.grid.FilledGridCount();
    // Share of touches that found a place: 9 fits in each pass of 36 give 0.25, however many
    // passes run.
    state.counters["fit_share"] = double(fits) / double(state.iterations() * 36);
}

void BM_FitPerTouch(benchmark::State& state) {
    RunTouches(state, FitSwitches{});
}
void BM_FitPerTouchCentredFirst(benchmark::State& state) {
    RunTouches(state, FitSwitches{.midInputOn = true});
}
void BM_FitPerTouchImprovementOff(benchmark::State& state) {
    RunTouches(state, FitSwitches{.isInputImprovementOn = false});
}

// Times the step from a point to grid indexes on an empty grid, with the points drawn before the
// loop.
void BM_GridIndexPerTouch(benchmark::State& state) {
    const CellGrid grid(6, 6, 4, CellLayout{0.31f});
    eng::Random rng(5);
    std::vector<eng::Vec3> points;
    for (int i = 0; i < 256; ++i)
        points.push_back({rng.Range(-1.2f, 1.2f), 0, rng.Range(-1.2f, 1.2f)});
    const std::vector<GridIndex> passed{{2, 2}};
    const FitSwitches help{.secondInput = false};
    size_t i = 0;
    for (auto _ : state) {
        // 256 points is a power of two, so the mask wraps the index: 255 is followed by 0.
        benchmark::DoNotOptimize(GetGridIndexes(grid, points[i++ & 255], passed, help));
    }
    state.SetItemsProcessed(state.iterations());
}

// The range has to match kSizes, whose seven entries are 0 to 6.
BENCHMARK(BM_FitPerTouch)->DenseRange(0, 6);
BENCHMARK(BM_FitPerTouchCentredFirst)->Arg(3)->Arg(6);
BENCHMARK(BM_FitPerTouchImprovementOff)->Arg(3)->Arg(6);
BENCHMARK(BM_GridIndexPerTouch);

} // namespace

BENCHMARK_MAIN();
