/*
 * Reads the operator's answers line by line and turns a numeric answer into a checked index.
 * read_line builds on read_line_or_end and makes the missing line an exception, while parse_choice
 * reports a bad answer as an empty result, so its caller can ask again.
 */
#include "netplay/console.h"

#include <cctype>
#include <climits>
#include <cstdlib>

#include "base/cv_excep.h"
#include "netplay/peer_wait.h"

std::optional<std::string> Console::read_line_or_end()
{
    std::string line;
    const bool got = static_cast<bool>(std::getline(in, line));
    if (in.eof())
        stop_if_asked();  // the input was cut short by a stop, not ended
    // A last line without a line feed sets eof too, but getline succeeded and the text is still
    // returned.
    if (!got)
        return std::nullopt;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

std::string Console::read_line()
{
    std::optional<std::string> line = read_line_or_end();
    if (!line)
        throw cv_excep("The console input has ended before the network set-up was complete");
    return *line;
}

std::optional<int> parse_choice(const std::string& line, int count)
{
    std::size_t i = 0;
    const auto skip_blanks = [&] {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i])))
            ++i;
    };
    skip_blanks();
    bool negative = false;
    if (i < line.size() && (line[i] == '+' || line[i] == '-'))
        negative = line[i++] == '-';
    const std::size_t digits_start = i;
    long long value = 0;
    while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) {
        // Further digits are consumed but not added, so value cannot overflow: 99999999999 stops
        // growing at 9999999999 and fails the range check.
        if (value <= INT_MAX)
            value = value * 10 + (line[i] - '0');
        ++i;
    }
    if (i == digits_start)
        return std::nullopt;
    skip_blanks();
    if (i != line.size())
        return std::nullopt;
    if (negative)
        value = -value;
    if (value < 0 || value >= count)
        return std::nullopt;
    return static_cast<int>(value);
}
