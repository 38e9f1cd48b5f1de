#pragma once
// The rules of the game the world plays by; flow sets them from the
// command line (or the server) before a game starts.

enum Game_mode {
    MODE_ASK = 0,
    MODE_SINGLE = 1,
    MODE_COMPUTER = 2,
    MODE_NOVICE = 3,
    MODE_NETWORK = 4,
};

extern int game_mode;
extern int latency;
extern int level;
extern int edition;  // 2 = standard rules; anything else = the -D rules
extern int computer_planes;
extern bool sound_on;  // the player may switch it during a game

// The -D rules: every edition but the standard one plays by them.
inline bool special_edition() { return edition != 2; }
