#pragma once
#include "world/object.h"

class Plane;

// Dropped by a plane; falls faster every fifth frame and bursts on contact.
class Bomb : public Object {
public:
    explicit Bomb(Plane* plane);
    bool update() override;
    bool on_radar() override;
    void collide(Object* other) override;
    void make_sound() override;

    void fall_step();
};
