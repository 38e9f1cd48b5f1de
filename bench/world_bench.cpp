// One frame of the main loop (update pass and collision pass; nothing is
// shown or sounded) in a crowded sky.
#include <benchmark/benchmark.h>

#include "bench/crowd_scene.h"

namespace {

using crowd_scene::build_crowd;

void BM_crowded_frame(benchmark::State& state)
{
    std::size_t objects = 0;
    for (auto _ : state) {
        state.PauseTiming();
        build_crowd();
        frame_counter = 3;
        objects = world_objects.size();
        state.ResumeTiming();
        run_frame();
    }
    state.counters["objects"] = static_cast<double>(objects);
}
BENCHMARK(BM_crowded_frame)->Unit(benchmark::kMicrosecond);

}  // namespace
