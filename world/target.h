#pragma once
#include "world/object.h"

class Plane;

// A ground installation of one side: fires at enemy planes in range and is
// wrecked by enough bullets or at once by anything heavier.
// Object::counter is the damage taken, decaying by 1 a frame.
class Target : public Object {
public:
    int32_t kind;
    int32_t destroyed = 0;
    bool shot_unplayed = true;

    Target(int x, int colour, int kind);
    bool update() override;
    bool on_radar() override;
    void collide(Object* other) override;
    void make_sound() override;

private:
    // The first enemy plane in world order it may fire at this frame.
    Plane* plane_in_range() const;
    void fire_at(Object* plane);
    void destroy();
};

// Octagonal distance estimate within 100 in both axes, else -1.
int aim_distance(int x1, int y1, int x2, int y2);
