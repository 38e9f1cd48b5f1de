#pragma once

// Bits of a player's 16-bit control word.
enum Control_bit : unsigned {
    CTL_THROTTLE_UP = 0x0001,
    CTL_THROTTLE_DOWN = 0x0002,
    CTL_PULL_UP = 0x0004,
    CTL_PUSH_DOWN = 0x0008,
    CTL_FLIP = 0x0010,
    CTL_FIRE = 0x0020,
    CTL_BOMB = 0x0100,
    CTL_HOME = 0x0200,
    CTL_SOUND = 0x0400,
    CTL_QUIT = 0x0800,
    CTL_KEY_P = 0x4000,
    CTL_GONE = 0x8000,  // from the network: the player has left
};
