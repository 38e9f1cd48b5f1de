#pragma once
#include "world/plane.h"

// The plane of another player of a network game, flown by the words that
// player's copy sends.  Every copy must compute the same world, so it keeps
// the world rules of the player's own plane on that player's copy: the
// round-end countdown, the beaten plane flown home, the quitter's lost round.
class Remoteplane : public Plane {
public:
    bool unlimited_lives;
    int player_number;

    Remoteplane(int home_x, int colour, bool faces_left, bool unlimited_lives, int lives,
                bool unlimited_fuel, bool unlimited_ammo, bool unlimited_bombs,
                int player_number);
    bool update() override;
    void apply_controls(unsigned word) override;

private:
    void leave();
    void clear_wreck();
};

// The round set-up's hook for the planes of other players.
Plane* new_remoteplane(int home_x, int colour, bool faces_left, bool unlimited_lives, int lives,
                       bool unlimited_fuel, bool unlimited_ammo, bool unlimited_bombs,
                       int player_number);
