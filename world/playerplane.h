#pragma once
#include "world/plane.h"

// The local player's plane: reads its own controls, keeps the gauges in
// step, counts lives and ends the round once its outcome has been shown.
class Playerplane : public Plane {
public:
    bool unlimited_lives;

    Playerplane(int home_x, int colour, bool faces_left, bool unlimited_lives, int lives,
                bool unlimited_fuel, bool unlimited_ammo, bool unlimited_bombs);
    bool update() override;
    void reset() override;
    void respawn() override;
    void apply_controls(unsigned word) override;
    void refuel() override;
    void burn_fuel() override;
};

// Where the player's plane gets this frame's control word in single-player
// games: the keyboard and joystick by default, a script in tests.
extern int (*control_reader)();
