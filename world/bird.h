#pragma once
#include "world/object.h"

class Flock;

// One bird of a flock: flutters, bounces off the field's bounds, dies when hit.
// Object::timer is the wing-beat countdown; BIRD_DIES and BIRD_BOUNCES are
// the two orders its next update carries out instead.
class Bird : public Object {
public:
    static constexpr int BIRD_DIES = -1;
    static constexpr int BIRD_BOUNCES = -2;

    Bird(Flock* flock, int number);
    bool update() override;
    void collide(Object* other) override;
};
