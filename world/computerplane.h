#pragma once
#include "world/plane.h"

// A plane flown by the program: chases the nearest enemy in its zone,
// patrols the middle of the field when there is none.
class Computerplane : public Plane {
public:
    // Its crashes cost nothing, so it counts as a plane on its last life
    // when a round is decided.
    static constexpr int LIVES = 1;

    bool attack_anywhere;
    int32_t zone_left;
    int32_t zone_right;
    Object_ref<Object> target;  // chosen by the scans since the pilot last acted

    Computerplane(int home_x, int colour, bool faces_left, bool attack_anywhere, int zone_left,
                  int zone_right, bool unlimited_fuel, bool unlimited_ammo, bool unlimited_bombs);
    bool update() override;

    void consider_target(Object* candidate);
    void chase(Object* enemy);
    void patrol();
    void pursue();
};
