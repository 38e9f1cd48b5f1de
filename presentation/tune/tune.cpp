#include "presentation/tune/tune.h"

#include <cstdint>
#include <utility>

namespace {
// Semitones above A of the letters A to G.
const int letter_semitones[7] = {0, 2, 3, 5, 7, 8, 10};
// The base octave, from A upward, in Hz.
const uint32_t semitone_hz[12] = {440, 466, 494, 523, 554, 587, 622, 659, 698, 740, 784, 831};

constexpr uint32_t REST_HZ = 32000;  // its divisor, 37, sounds as silence
constexpr int LONGEST_LENGTH = 1000000;  // longer lengths all last 0 ticks

char upper(char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch; }

// Doubling wraps like the 32-bit arithmetic the notes were always made with.
int doubled(int value) { return static_cast<int>(static_cast<uint32_t>(value) << 1); }
}  // namespace

Tune::Tune(std::string text, int tempo) : text(std::move(text)), tempo(tempo) {}

void Tune::next_note()
{
    int offset = 0;
    unsigned multiplier = 2;
    int k = 256;
    int n = 0;
    char letter = 'R';
    int length = 0;
    bool any_digit = false;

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
                letter = ch;
                n = letter_semitones[ch - 'A'];
            } else {
                letter = 'R';  // letters without a note are rests
            }
        } else if (ch == '+') {
            ++offset;
        } else if (ch == '-') {
            --offset;
        } else if (ch == '.') {
            multiplier = 3;
        } else if (ch == '<') {
            octave_scale >>= 1;
        } else if (ch == '>') {
            octave_scale = doubled(octave_scale);
        } else if (ch >= '0' && ch <= '9') {
            any_digit = true;
            if (length < LONGEST_LENGTH)
                length = length * 10 + (ch - '0');
        }
        if (ch == '/')
            break;
    }

    if (!any_digit || length < 1)
        length = 4;

    uint32_t f = REST_HZ;
    if (letter != 'R') {
        n += offset;
        while (n < 0) {
            n += 12;
            k >>= 1;
        }
        while (n >= 12) {
            n -= 12;
            k = doubled(k);
        }
        const uint32_t product = static_cast<uint32_t>(octave_scale) * semitone_hz[n] * static_cast<uint32_t>(k);
        f = (product >> 16) & 0xFFFF;
        if (f == 0)
            f = REST_HZ;  // octaves below anything audible
    }
    divisor = static_cast<int>((1193181u / f) & 0xFFFF);
    countdown += static_cast<int>(((static_cast<unsigned>(tempo) * multiplier) / (60u * static_cast<unsigned>(length))) / 2u);
}
