#pragma once
// Drives the world without a screen: rules in, control words in frame by
// frame, the game's own frame and round step with a link that draws
// nothing, a digest of the world state out.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "flow/game_link.h"
#include "flow/loop_link.h"
#include "flow/main_loop.h"
#include "flow/options.h"
#include "presentation/input/controls.h"
#include "presentation/sound/sound_requests.h"
#include "support/option_state.h"
#include "world/collisions.h"
#include "world/frag.h"
#include "world/ground.h"
#include "world/level.h"
#include "world/outcome.h"
#include "world/playerplane.h"
#include "world/round.h"
#include "world/round_state.h"
#include "world/world_hash.h"

struct World_rules {
    int mode = MODE_SINGLE;
    int level = 0;
    int edition = 2;
    int16_t seed = 0x1234;
    int latency = 1;
};

// Sets every global the world reads to a known value and empties the world.
inline void clean_world(const World_rules& rules)
{
    initial_options().restore();
    connect_world();
    game_mode = rules.mode;
    level = rules.level;
    edition = rules.edition;
    latency = rules.latency;
    seed = rules.seed;
    frame_counter = 0;
    latency_phase = 0;
    local_control = 0;
    game_state = GAME_PLAYING;
    quit_requested = false;
    show_the_end = false;
    carried_score = 0;
    delete_objects(world_objects);
    player_plane = nullptr;
    score_holder[0] = score_holder[1] = nullptr;
    reset_ground();
    set_level_parameters();
}

// Puts a plane in the air at a place, flying at speed along heading.
inline void put_in_air(Plane* p, int x0, int y0, int speed, int heading, bool flipped = false)
{
    p->on_ground = false;
    p->x = Fixed(x0);
    p->y = Fixed(y0);
    p->speed = speed;
    p->heading = heading;
    p->flipped = flipped;
    p->set_velocity(speed, heading);
}

// The window's link without the window: a test's look between the passes
// where the frame would be drawn, sounds decided and ticked as the game does.
class Driver_link : public Loop_link {
public:
    std::function<void()> between_passes;

    void count_tick() override { sound_tick(); }
    void draw_frame() override
    {
        if (between_passes)
            between_passes();
    }
    void update_sounds() override { ::update_sounds(); }
    void flush_keys() override { ::flush_keys(); }
};

class World_driver {
public:
    // Words by frame: script[n] is read on the n-th control frame stepped.
    explicit World_driver(World_rules rules = {}, std::vector<unsigned> script = {})
        : script(std::move(script))
    {
        clean_world(rules);
        active() = this;
        control_reader = scripted_word;
        saved_clock = tick_source;
        tick_source = passing_clock;
        set_loop_link(&link);
        ticks_seen = tick_count();
        setup_round();
    }
    ~World_driver()
    {
        delete_objects(world_objects);
        player_plane = nullptr;
        set_loop_link(nullptr);
        connect_world();
        tick_source = saved_clock;
        active() = nullptr;
        initial_options().restore();
    }
    World_driver(const World_driver&) = delete;
    World_driver& operator=(const World_driver&) = delete;

    // One frame of the game's; between_passes runs where the drawing would.
    uint64_t step(std::function<void()> between_passes = {})
    {
        link.between_passes = std::move(between_passes);
        run_frame();
        link.between_passes = {};
        ++frames;
        return world_hash();
    }

    // The main loop's step after a frame: the next round once one has ended.
    void next_round()
    {
        if (game_state == GAME_NEXT_ROUND)
            ++rounds;
        ::next_round();
    }

    // As the main loop does: frames, and the next round when one ends,
    // until the game is left or the count is reached.
    std::vector<uint64_t> play_rounds(int count)
    {
        std::vector<uint64_t> hashes;
        for (int i = 0; i < count && game_state != GAME_LEAVE; ++i) {
            hashes.push_back(step());
            next_round();
        }
        return hashes;
    }
    int rounds = 0;

    std::vector<uint64_t> run(int count)
    {
        std::vector<uint64_t> hashes;
        for (int i = 0; i < count; ++i)
            hashes.push_back(step());
        return hashes;
    }

    Playerplane* player() const { return player_plane; }
    void set_script(std::vector<unsigned> words)
    {
        script = std::move(words);
        read = 0;
    }
    int frames = 0;

private:
    static World_driver*& active()
    {
        static World_driver* driver = nullptr;
        return driver;
    }
    // Time passes one tick every second look, so waits end and catching up finishes.
    static int32_t passing_clock()
    {
        static int32_t looks = 0;
        return ++looks / 2;
    }
    static int scripted_word()
    {
        World_driver* d = active();
        if (!d)
            return 0;
        const unsigned word = d->read < d->script.size() ? d->script[d->read] : 0;
        ++d->read;
        return static_cast<int>(word);
    }

    std::vector<unsigned> script;
    std::size_t read = 0;
    int32_t (*saved_clock)() = nullptr;
    Driver_link link;
};

// A scene built by hand: a clean world with the given rules, the objects
// added by the test, and everything deleted afterwards.
class World_scene : public testing::Test {
protected:
    void SetUp() override { clean_world({}); }
    void TearDown() override
    {
        delete_objects(world_objects);
        player_plane = nullptr;
        score_holder[0] = score_holder[1] = nullptr;
        initial_options().restore();
    }
    template <class T>
    T* add(T* obj)
    {
        add_object(world_objects, obj);
        return obj;
    }
    void rules(const World_rules& r) { clean_world(r); }
};

// The player's side and the other side, one plane each at its home, the
// first keeping the score.
class Two_plane_scene : public World_scene {
protected:
    void SetUp() override
    {
        World_scene::SetUp();
        plane = add(new Plane(1270, colour_team1, false, false, false, false));
        enemy = add(new Plane(1720, colour_team2, true, false, false, false));
        score_holder[0] = plane;
    }
    Plane* plane = nullptr;
    Plane* enemy = nullptr;
};

// Masks with every cell set, for shapes the tests place by hand.
inline const Collision_mask* full_mask()
{
    static const Collision_mask cells[64] = {
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    return cells;
}
