#pragma once
// The flight every test copy flies: take off, climb, then level flight with
// a touch of stick and some firing; the player number varies the pattern,
// the quit ends the round.  Copies that play together must fly it alike.
#include "world/control_word.h"

inline int flight_word(int frame, int player, int quit_at)
{
    // Held, since a wreck or a falling plane takes no controls.
    if (frame >= quit_at)
        return CTL_QUIT;
    if (frame < 10)
        return CTL_THROTTLE_UP;
    if (frame < 16)
        return CTL_PULL_UP;
    const int phase = (frame + 7 * player) % 40;
    unsigned word = phase == 0 ? CTL_PUSH_DOWN : phase == 20 ? CTL_PULL_UP : 0u;
    if ((frame / 30 + player) % 3 == 0)
        word |= CTL_FIRE;
    if (frame % 50 == 25 + player)
        word |= CTL_BOMB;
    return static_cast<int>(word);
}

// A plane kept from taking the quit (shot down at home again and again)
// would never end its round: its player walks away this long after it.
constexpr int WALK_AWAY_FRAMES = 200;

inline bool walks_away(int frame, int quit_at) { return frame >= quit_at + WALK_AWAY_FRAMES; }
