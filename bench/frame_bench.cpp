// Drawing one frame of the crowded sky into a 640x480 memory back buffer,
// without any display: the library's headless system, 8-bit pictures as the
// game's window has them.
#include <benchmark/benchmark.h>

#include <allegro.h>

#include "bench/crowd_scene.h"
#include "presentation/graphics/graphics.h"
#include "presentation/graphics/sprites.h"
#include "support/allegro_headless.h"

namespace {

// The screen stays "open" for the whole program, as the game's window would.
void open_memory_screen()
{
    static bool open = false;
    if (open)
        return;
    static Fake_screen fake(640, 480);
    back_buffer = create_bitmap_ex(8, screen_width, screen_height);
    make_sprites();  // before the scene, whose objects pick their pictures
    open = true;
}

void BM_draw_frame(benchmark::State& state)
{
    open_memory_screen();
    crowd_scene::build_crowd();
    // A frame of the world first, so everything shows the picture it flies with.
    frame_counter = 3;
    run_frame();
    int on_screen = 0;
    for (Object* obj : world_objects)
        on_screen += is_visible(obj);
    for (auto _ : state) {
        draw_frame();
        benchmark::ClobberMemory();
    }
    state.counters["objects"] = static_cast<double>(world_objects.size());
    state.counters["on_screen"] = on_screen;
}
BENCHMARK(BM_draw_frame)->Unit(benchmark::kMicrosecond);

}  // namespace
