/*
 * Declares an explosion fragment that moves under its own timer and, when sounding, keeps a shared
 * count of audible fragments in step with its life.
 */
#pragma once
#include "world/object.h"

// Live fragments that carry the explosion noise.
extern int32_t sounding_frags;

class Frag : public Object {
public:
    int32_t kind;
    bool sounding;

    Frag(Fixed x, Fixed y, Fixed dx, Fixed dy, int kind, int colour, bool sounding);
    ~Frag() override;
    bool update() override;
    void collide(Object* other) override;
    void make_sound() override;

    void register_noise();
    void unregister_noise();

private:
    void end();
};
