#pragma once
// A melody written as a note string, read one note at a time.  The owner
// counts `countdown` down once per timer tick and asks for the next note
// when it drops below 0; it restarts the melody by setting `position` to 0.
//
// Notation: note groups each ended by '/'; in a group a letter A-G names the
// note (R a rest), '+' / '-' raise / lower a semitone, '.' dots it, digits give
// the length (1 whole ... 16 sixteenth, 4 when absent), '<' / '>' move the
// tune an octave down / up until the next mark or the start of the text.

#include <string>

class Tune {
public:
    std::string text;
    int tempo;
    int position = 0;
    int octave_scale = 0;  // 256 at the base octave
    int divisor = 0;       // of the current note
    int countdown = 0;     // timer ticks left of the current note

    Tune(std::string text, int tempo);
    void next_note();
};
