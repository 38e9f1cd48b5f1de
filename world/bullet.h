#pragma once
#include "world/object.h"

// Fired by a plane or a target; flies straight for nine frames.
class Bullet : public Object {
public:
    Bullet(Object* shooter, Fixed dx, Fixed dy);
    bool update() override;
    void collide(Object* other) override;
};
