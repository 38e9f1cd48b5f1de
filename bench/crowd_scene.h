#pragma once
// The crowded sky both benchmarks measure: every plane airborne over enemy
// targets that all fire, the flocks scattered, and a few hundred fragments
// falling.
#include <vector>

#include "flow/game_link.h"
#include "flow/headless_run.h"
#include "flow/main_loop.h"
#include "flow/options.h"
#include "world/collisions.h"
#include "world/flock.h"
#include "world/frag.h"
#include "world/ground.h"
#include "world/level.h"
#include "world/plane.h"
#include "world/playerplane.h"
#include "world/round.h"
#include "world/target.h"

namespace crowd_scene {

// The game's run without a window, with the game's pictures and shapes, so
// that frames collide and draw as they do in play; no keys are pressed.
inline const Headless_run& crowd_run()
{
    static Headless_run run;
    run.seed = 0x2345;
    run.world = &game_link();
    return run;
}

inline void build_crowd()
{
    game_mode = MODE_COMPUTER;
    level = 6;
    edition = 2;
    begin_headless(crowd_run());
    setup_round();
    int i = 0;
    std::vector<Target*> targets;
    std::vector<Flock*> flocks;
    for (Object* obj : world_objects) {
        if (Plane* p = dynamic_cast<Plane*>(obj)) {
            // Low over the middle, where targets of both sides stand.
            p->on_ground = false;
            p->x = Fixed(1200 + 90 * i);
            p->y = Fixed(130);
            p->speed = min_speed + 2;
            p->heading = i % 2 ? 8 : 0;
            p->flipped = i % 2;
            p->set_velocity(p->speed, p->heading);
            p->throttle = 2;
            ++i;
        } else if (Target* t = dynamic_cast<Target*>(obj)) {
            targets.push_back(t);
        } else if (Flock* f = dynamic_cast<Flock*>(obj)) {
            flocks.push_back(f);
        }
    }
    // About three hundred fragments from twenty bursts.
    for (int k = 0; k < 20; ++k) {
        Target* t = targets[k % targets.size()];
        t->y.whole += 60;
        t->explode(max_speed, 1, false, true);
        t->y.whole -= 60;
        world_objects.splice(world_objects.end(), t->children);
    }
    for (Flock* f : flocks) {
        f->collide(targets[0]);
        world_objects.splice(world_objects.end(), f->children);
    }
}

}  // namespace crowd_scene
