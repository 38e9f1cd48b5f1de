/*
 * Checks the layout of usage_text: the build stamp, the column where the right-hand options start,
 * and the ending.
 */
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "flow/game_main.h"

namespace {

// A line end at the very end of the text adds no empty line here, so the line count alone cannot
// reveal one.
std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(Usage, FirstLineIsTheBuildStamp)
{
    const std::string first = lines_of(usage_text()).front();
    EXPECT_TRUE(std::regex_match(
        first, std::regex("Executable built on [A-Z][a-z]{2} [ 123][0-9] [0-9]{4} at "
                          "[0-2][0-9]:[0-5][0-9]:[0-5][0-9]")))
        << first;
}

TEST(Usage, SecondColumnStartsAtColumn39)
{
    int two_column_lines = 0;
    for (const std::string& line : lines_of(usage_text())) {
        // Searching from index 30 skips dashes in the left column.
        const auto second = line.find(" -", 30);
        if (line.rfind("-", 0) != 0 || second == std::string::npos ||
            line.find(": ", second) == std::string::npos)
            continue;
        ++two_column_lines;
        // The match is on the blank before the dash: blank at index 37, dash at 38.
        EXPECT_EQ(second + 1, 38u) << line;  // column 39, counted from 1
    }
    // Without this count, a filter that skipped every line would pass.
    EXPECT_EQ(two_column_lines, 7);
}

TEST(Usage, EndsWithoutLineEnd)
{
    const std::string text = usage_text();
    EXPECT_EQ(lines_of(text).size(), 19u);
    // The expected ending has 32 characters; a trailing line end would shift the piece compared
    // and fail.
    EXPECT_EQ(text.substr(text.size() - 32), "(!) will be overridden by server");
}

}  // namespace
