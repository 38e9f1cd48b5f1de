#pragma once
#include "world/piloted_plane.h"

// The plane of another player of a network game, flown by the words that
// player's copy sends, as the exchange hands them over.
class Remoteplane : public Piloted_plane {
public:
    int player_number;

    Remoteplane(int home_x, int colour, bool faces_left, bool unlimited_lives, int lives,
                bool unlimited_fuel, bool unlimited_ammo, bool unlimited_bombs, int player_number);

protected:
    unsigned take_word() override;
};
