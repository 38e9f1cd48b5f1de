#pragma once
#include "world/plane.h"

// A plane flown by a player's control words.  Every copy of a network game
// flies a player's plane by these rules, whether that player sits at this
// copy or at another, so that the copies agree: the round-end countdown,
// the beaten plane flown home, the quitter's lost round, the wreck that
// comes back or loses.  The kinds differ in where the word comes from, and
// in what only the player's own copy does with it.
class Piloted_plane : public Plane {
public:
    bool unlimited_lives;

    bool update() override;
    void respawn() override;
    void apply_controls(unsigned word);

protected:
    Piloted_plane(int home_x, int colour, bool faces_left, bool unlimited_lives, int lives,
                  bool unlimited_fuel, bool unlimited_ammo, bool unlimited_bombs);

    // This control frame's word; CTL_GONE once its player has left the game.
    virtual unsigned take_word() = 0;
    // What the player's own copy alone makes of a word that was taken:
    // `quit` tells that its quit control was.
    virtual void take_own_bits(unsigned word, bool quit);

private:
    void clear_wreck();
};
