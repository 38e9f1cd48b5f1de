#pragma once
#include "world/piloted_plane.h"

// The local player's plane: flown by this copy's own word, it keeps the
// gauges in step, switches the sound and ends this copy's round once its
// outcome has been shown.
class Playerplane : public Piloted_plane {
public:
    Playerplane(int home_x, int colour, bool faces_left, bool unlimited_lives, int lives,
                bool unlimited_fuel, bool unlimited_ammo, bool unlimited_bombs);
    bool update() override;
    void reset() override;
    void respawn() override;
    void refuel() override;
    void burn_fuel() override;

protected:
    unsigned take_word() override;
    void take_own_bits(unsigned word, bool quit) override;
};

// Where the player's plane gets this frame's control word in single-player
// games: the keyboard and joystick by default, a script in tests.
extern int (*control_reader)();
