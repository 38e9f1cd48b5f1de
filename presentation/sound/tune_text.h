#pragma once
#include <string_view>

// The game's own march, in 6/8 and C major: a bar is 18 ticks, a beat (a
// dotted quarter) 9 ticks.  Sixteen bars in four phrases; the raised F and G
// lean into the dominant and into the last phrase's high A.  A constant, so
// that the tunes made from it at start-up never see it unmade.
inline constexpr std::string_view tune_text =
    "c4/e8/g4/e8/c4/e8/g4./"         // bars 1-2
    ">a4/<g8/f4/e8/d4./r4./"         // 3-4
    "c4/e8/g4/e8/>c4/b8/a4/<g8/"     // 5-6
    "f4/>a8/<g4/d8/c2./"             // 7-8
    "e4/e8/f4/g8/>a4/a8/<g4./"       // 9-10
    "f+4/f+8/g4/>a8/<g2./"           // 11-12
    "c4/e8/g4/e8/>c4/b8/a4/<g+8/"    // 13-14
    ">a8/<g8/f8/e8/d8/b8/c4./r4./";  // 15-16
