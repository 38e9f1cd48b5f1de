/*
 * Runs parse_options over a table of argument lists and compares the error text, the captured
 * console output and the resulting options with what each row expects. The parser writes to
 * options shared by the whole program, so the loop puts the initial state back before each row. A
 * row's lambda then edits a copy of that state to build the expected one, which lets an option
 * changed by accident fail the row too. A second test pins the initial values that the rows build
 * on.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/cv_excep.h"
#include "flow/options.h"
#include "support/option_state.h"

namespace {

// The options themselves are not part of the result: the parser leaves them in the shared state,
// which the table test reads through Option_state::current().
struct Parse_result {
    std::string error;  // empty when parsing succeeded
    std::string console;
};

// Turns a cv_excep into text, so that rows which must fail and rows which must succeed go through
// the same comparisons.
Parse_result parse(const std::vector<std::string>& args)
{
    Parse_result result;
    testing::internal::CaptureStdout();
    try {
        parse_options(args);
    } catch (const cv_excep& e) {
        result.error = e.what();
    }
    // Reached after success and after a cv_excep alike. Googletest allows one stdout capture at a
    // time, so one left open would abort the next row's CaptureStdout.
    result.console = testing::internal::GetCapturedStdout();
    return result;
}

class Options : public testing::Test {};

struct Case {
    const char* name;
    std::vector<std::string> args;
    // In a row that fails, this holds what the arguments before the bad one have set, as they stay
    // applied: "-g3", "-g-1", "-s" leaves level at 3 and never reaches the mode.
    std::function<void(Option_state&)> expect;  // changes from the initial state
    // The exact exception text; empty means that parsing must succeed.
    std::string error;
    std::string warnings;  // the console lines of show_message
};

// Order matters between some options. -k replaces the devices while -j adds to them, so "-j", "-k"
// ends with the keyboard alone and "-k", "-j" with both. An integer is read from the text joined
// to its letter and ends at the first character that does not fit: "-y3x" gives 3, and "-R0x10"
// gives 0 because reading stops at the x. That leftover text brings no warning, unlike the extra
// text after a flag such as "-sx".
const std::vector<Case> cases = {
    {"none", {}, [](Option_state&) {}, "", ""},
    {"last_mode_wins", {"-s", "-c"}, [](Option_state& s) { s.game_mode = MODE_COMPUTER; }, "", ""},
    {"each_mode", {"-n"}, [](Option_state& s) { s.game_mode = MODE_NOVICE; }, "", ""},
    {"network", {"-m"}, [](Option_state& s) { s.game_mode = MODE_NETWORK; }, "", ""},
    {"flag_with_extra",
     {"-sx"},
     [](Option_state& s) { s.game_mode = MODE_SINGLE; },
     "",
     "Ignoring extra information for option -s: x\n"},
    {"warns_each_time",
     {"-qa", "-qb"},
     [](Option_state& s) { s.sound_on = false; },
     "",
     "Ignoring extra information for option -q: a\nIgnoring extra information for option -q: b\n"},
    {"joystick_alone", {"-j"}, [](Option_state& s) { s.input_devices = INPUT_JOYSTICK; }, "", ""},
    {"joystick_then_keyboard",
     {"-j", "-k"},
     [](Option_state& s) { s.input_devices = INPUT_KEYBOARD; },
     "",
     ""},
    {"keyboard_then_joystick",
     {"-k", "-j"},
     [](Option_state& s) { s.input_devices = INPUT_KEYBOARD | INPUT_JOYSTICK; },
     "",
     ""},
    {"other_flags",
     {"-i", "-q", "-D", "-D", "-F", "-S", "-O", "-H"},
     [](Option_state& s) {
         s.ibm_keyboard = true;
         s.sound_on = false;
         // The row passes -D twice, and the repeat must bring neither an error nor a warning.
         s.edition = 7;
         s.generate_graphics = true;
         s.net_role = ROLE_SERVER;
         s.order_by_connection = true;
         s.show_help = true;
     },
     "",
     ""},
    {"client", {"-C"}, [](Option_state& s) { s.net_role = ROLE_CLIENT; }, "", ""},
    {"integer_trailing_text", {"-y3x"}, [](Option_state& s) { s.latency = 3; }, "", ""},
    {"integer_leading_blank", {"-y 3"}, [](Option_state& s) { s.latency = 3; }, "", ""},
    {"integer_negative", {"-y-2"}, [](Option_state& s) { s.latency = -2; }, "", ""},
    {"integer_leading_zero_is_decimal", {"-g010"}, [](Option_state& s) { s.level = 10; }, "", ""},
    {"integer_hex_prefix_reads_zero",
     {"-R0x10"},
     [](Option_state& s) { s.max_clients = 0; },
     "",
     ""},
    {"integer_limits",
     {"-E2147483647", "-y-2147483648"},
     [](Option_state& s) {
         // Both ends of a 32-bit int must be accepted; one more, as in "-g2147483648", is refused
         // as not valid instead of wrapping round.
         s.computer_planes = 2147483647;
         s.latency = -2147483648;
     },
     "",
     ""},
    {"lowest_start_level", {"-g0"}, [](Option_state& s) { s.level = 0; }, "", ""},
    {"start_level_below_lowest",
     {"-g3", "-g-1", "-s"},
     [](Option_state& s) { s.level = 3; },
     "Option -g requires an integer of at least 0, not: -1",
     ""},
    {"integer_missing", {"-y"}, [](Option_state&) {}, "Option -y requires a valid integer", ""},
    {"integer_not_a_number",
     {"-yfast"},
     [](Option_state&) {},
     "Option -y requires a valid integer, not: fast",
     ""},
    {"integer_never_from_next_argument",
     {"-y", "3"},
     [](Option_state&) {},
     "Option -y requires a valid integer",
     ""},
    {"integer_too_large",
     {"-y99999999999"},
     [](Option_state&) {},
     "Option -y requires a valid integer, not: 99999999999",
     ""},
    {"integer_just_too_large",
     {"-g2147483648"},
     [](Option_state&) {},
     "Option -g requires a valid integer, not: 2147483648",
     ""},
    {"text_missing", {"-h"}, [](Option_state&) {}, "Option -h requires a non-empty string", ""},
    {"text_keeps_blanks",
     {"-hmy game.his", "-vold %d.his", "-Ahost:1"},
     [](Option_state& s) {
         // Everything after the letter is the value, kept as it came: blanks stay, and "%d" is not
         // expanded at this point.
         s.record_file = "my game.his";
         s.playback_file = "old %d.his";
         s.server_address = "host:1";
     },
     "",
     ""},
    {"unknown_letter", {"-x"}, [](Option_state&) {}, "Unrecognized option: -x", ""},
    {"no_dash", {"x"}, [](Option_state&) {}, "Unrecognized option: x", ""},
    {"lone_dash", {"-"}, [](Option_state&) {}, "Unrecognized option: -", ""},
    {"empty_argument", {""}, [](Option_state&) {}, "Unrecognized option: ", ""},
    {"unknown_letter_with_extra", {"-xyz"}, [](Option_state&) {}, "Unrecognized option: -xyz", ""},
    {"stops_at_first_error",
     {"-s", "bad", "-c"},
     [](Option_state& s) { s.game_mode = MODE_SINGLE; },
     "Unrecognized option: bad",
     ""},
    {"letters_are_case_sensitive", {"-d"}, [](Option_state&) {}, "Unrecognized option: -d", ""},
};

TEST_F(Options, TableOfArguments)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        initial_options().restore();
        // This must be a copy: the lambda edits it, and later rows need the initial state
        // unchanged.
        Option_state expected = initial_options();
        c.expect(expected);
        Parse_result result = parse(c.args);
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(result.console, c.warnings);
        // Also checked when parsing failed, which proves what the earlier arguments left behind. A
        // mismatch prints no field values, so the trace with the row's name is the way to find it.
        EXPECT_TRUE(Option_state::current() == expected);
    }
}

// The table starts both the real and the expected state from these values, so a wrong default
// could go unnoticed there.
TEST_F(Options, InitialValues)
{
    const Option_state& s = initial_options();
    EXPECT_EQ(s.game_mode, MODE_ASK);
    EXPECT_EQ(s.input_devices, 0);
    EXPECT_FALSE(s.ibm_keyboard);
    EXPECT_TRUE(s.sound_on);
    EXPECT_EQ(s.latency, 1);
    // The "-g0" row expects this same value, so it shows only that 0 is accepted, not that it is
    // stored.
    EXPECT_EQ(s.level, 0);
    EXPECT_EQ(s.edition, 2);
    EXPECT_EQ(s.net_role, ROLE_ASK);
    EXPECT_EQ(s.max_clients, 7);
    EXPECT_EQ(s.computer_planes, 0);
    EXPECT_FALSE(s.generate_graphics || s.order_by_connection || s.show_help);
    EXPECT_TRUE(s.record_file.empty() && s.playback_file.empty() && s.server_address.empty());
}

}  // namespace
