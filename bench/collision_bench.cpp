// The collision pass alone as the fragments of a crowd grow: its cost per
// object should stay about level, however many fragments share the targets'
// columns.
#include <benchmark/benchmark.h>

#include <vector>

#include "flow/game_link.h"
#include "flow/main_loop.h"
#include "flow/options.h"
#include "world/clock.h"
#include "world/collisions.h"
#include "world/ground.h"
#include "world/level.h"
#include "world/round.h"
#include "world/target.h"

namespace {

// A game against the computer at level 6 with bursts of about 15 fragments
// each, a burst at a time over the targets in turn: the first twenty 60
// above them, as in the crowded frame of world_bench, and every further
// round 32 higher, so the fragments share their targets' columns without
// lying on top of each other.
void build_bursts(int bursts)
{
    game_mode = MODE_COMPUTER;
    level = 6;
    edition = 2;
    seed = 0x2345;
    connect_world();
    setup_round();
    std::vector<Target*> targets;
    for (Object* obj : world_objects)
        if (obj->is(TRAIT_TARGET))
            targets.push_back(static_cast<Target*>(obj));
    for (int k = 0; k < bursts; ++k) {
        Target* t = targets[k % targets.size()];
        const int above = 60 + 32 * (k / static_cast<int>(targets.size()));
        t->y.whole += above;
        t->explode(max_speed, 1, false, true);
        t->y.whole -= above;
        world_objects.splice(world_objects.end(), t->children);
    }
}

void BM_collision_pass(benchmark::State& state)
{
    const int bursts = static_cast<int>((state.range(0) + 7) / 15);
    std::size_t objects = 0;
    for (auto _ : state) {
        state.PauseTiming();
        build_bursts(bursts);
        frame_counter = 3;
        // A frame's flight first, so the fragments have left their burst.
        update_world();
        objects = world_objects.size();
        state.ResumeTiming();
        detect_collisions();
    }
    state.counters["objects"] = static_cast<double>(objects);
    // Seconds per object; the curve should stay flat.
    state.counters["per_object"] = benchmark::Counter(
        static_cast<double>(objects),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_collision_pass)
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->Arg(3000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
