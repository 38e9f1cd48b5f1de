#pragma once
#include "world/object.h"

class Plane;

// A puff left by a falling or damaged plane; never moves.
class Smoke : public Object {
public:
    Object_ref<Plane> source;

    explicit Smoke(Plane* source);
    bool update() override;
};
