#pragma once
#include "world/object.h"

// Shuttles along under the ceiling and scatters into eight birds when touched.
class Flock : public Object {
public:
    static constexpr int FLOCK_SCATTERED = -1;

    Flock(int x, int y, int dx);
    bool update() override;
    bool on_radar() override;
    void collide(Object* other) override;
};
