#pragma once
#include <cstdint>

// A digest of the whole world state: every object by its class and fields
// in world order, the ground, the seed and the round globals.  Pointers
// enter only as positions in the world list, so two runs of the same game
// give the same digests frame by frame.  What only one copy of a network
// game knows (which plane is its own, its "THE END") is left out, so the
// copies of one game can be compared too; so is what only the sound reads.
uint64_t world_hash();
