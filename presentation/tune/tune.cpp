#include "presentation/tune/tune.h"

#include <cstdint>
#include <utility>

namespace {
// Semitones above A of the letters A to G.
const int letter_semitones[7] = {0, 2, 3, 5, 7, 8, 10};
// The base octave, from A upward, in Hz.
const uint32_t semitone_hz[12] = {440, 466, 494, 523, 554, 587, 622, 659, 698, 740, 784, 831};

constexpr uint32_t REST_HZ = 32000;      // its divisor, 37, sounds as silence
constexpr int LONGEST_LENGTH = 1000000;  // longer lengths all last 0 ticks

char upper(char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch; }

// Doubling wraps like the 32-bit arithmetic the notes were always made with.
int doubled(int value) { return static_cast<int>(static_cast<uint32_t>(value) << 1); }

// What one note group says, read up to its '/'.
struct Note_marks {
    int offset = 0;           // semitones up (or down)
    unsigned multiplier = 2;  // 3 when dotted
    int semitone = 0;         // of the letter, above A
    char letter = 'R';
    int length = 0;
    bool any_digit = false;
};

Note_marks read_marks(const std::string& text, int& position, int& octave_scale)
{
    Note_marks m;
    const int size = static_cast<int>(text.size());
    // One pass over the text at most: a text without '/' still ends a note.
    for (int read = 0; read < size; ++read) {
        if (position < 0 || position >= size)
            position = 0;
        const int p = position;
        if (p == 0)
            octave_scale = 256;
        position = p + 1;
        const char ch = upper(text[p]);
        if (position == size) {
            position = 0;
        } else if (ch >= 'A' && ch <= 'Z') {
            if (ch <= 'G') {
                m.letter = ch;
                m.semitone = letter_semitones[ch - 'A'];
            } else {
                m.letter = 'R';  // letters without a note are rests
            }
        } else if (ch == '+') {
            ++m.offset;
        } else if (ch == '-') {
            --m.offset;
        } else if (ch == '.') {
            m.multiplier = 3;
        } else if (ch == '<') {
            octave_scale >>= 1;
        } else if (ch == '>') {
            octave_scale = doubled(octave_scale);
        } else if (ch >= '0' && ch <= '9') {
            m.any_digit = true;
            if (m.length < LONGEST_LENGTH)
                m.length = m.length * 10 + (ch - '0');
        }
        if (ch == '/')
            break;
    }
    return m;
}

int note_length(const Note_marks& m) { return !m.any_digit || m.length < 1 ? 4 : m.length; }

uint32_t note_hz(const Note_marks& m, int octave_scale)
{
    if (m.letter == 'R')
        return REST_HZ;
    int n = m.semitone + m.offset;
    int k = 256;
    while (n < 0) {
        n += 12;
        k >>= 1;
    }
    while (n >= 12) {
        n -= 12;
        k = doubled(k);
    }
    const uint32_t product =
        static_cast<uint32_t>(octave_scale) * semitone_hz[n] * static_cast<uint32_t>(k);
    const uint32_t f = (product >> 16) & 0xFFFF;
    return f == 0 ? REST_HZ : f;  // octaves below anything audible rest
}
}  // namespace

Tune::Tune(std::string text, int tempo) : text(std::move(text)), tempo(tempo) {}

void Tune::next_note()
{
    const Note_marks marks = read_marks(text, position, octave_scale);
    const uint32_t f = note_hz(marks, octave_scale);
    divisor = static_cast<int>((1193181u / f) & 0xFFFF);
    countdown += static_cast<int>(((static_cast<unsigned>(tempo) * marks.multiplier) /
                                   (60u * static_cast<unsigned>(note_length(marks)))) /
                                  2u);
}
