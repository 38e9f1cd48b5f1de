/*
 * Supplies a network player's control words to the shared piloted-plane rules; CTL_GONE is passed
 * on unmasked, so this plane can leave the world when its player does.
 */
#include "world/remoteplane.h"

#include "world/exchange_link.h"

Remoteplane::Remoteplane(int home_x0, int colour0, bool faces_left0, bool unlimited_lives0,
                         int lives0, bool unlimited_fuel0, bool unlimited_ammo0,
                         bool unlimited_bombs0, int player_number0)
    : Piloted_plane(home_x0, colour0, faces_left0, unlimited_lives0, lives0, unlimited_fuel0,
                    unlimited_ammo0, unlimited_bombs0),
      player_number(player_number0)
{}

unsigned Remoteplane::take_word()
{
    return static_cast<unsigned>(exchange_link().player_word(player_number));
}
