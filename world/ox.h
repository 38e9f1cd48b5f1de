#pragma once
#include "world/object.h"

// Stands on the ground all round; dies when hit.
class Ox : public Object {
public:
    int32_t dead = 0;

    Ox(int x, int y);
    bool update() override;
    void collide(Object* other) override;
};
