#pragma once
// The console the set-up dialogue talks through, and the hand-over of the
// keyboard and the window to it and back.
#include <iostream>
#include <optional>
#include <string>

struct Console {
    std::istream& in;
    std::ostream& out;

    // Prints a prompt (it ends without a line feed, so it is flushed).
    void say(const std::string& text) { out << text << std::flush; }
    // One answer; throws cv_excep when the input has ended.
    std::string read_line();
    // One answer, or none when the input has ended.
    std::optional<std::string> read_line_or_end();
};

// A line that holds one decimal integer (an optional sign, blanks around it
// and nothing else) between 0 and count - 1.
std::optional<int> parse_choice(const std::string& line, int count);

// Gives the console to the dialogue and takes it back afterwards (the
// game's own is flow's).
class Screen_handover {
public:
    virtual ~Screen_handover() = default;
    virtual void release() = 0;  // graphics, then keyboard handling off
    virtual void restore() = 0;  // keyboard, then graphics on again
};
