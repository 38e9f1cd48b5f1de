/*
 * Turns command-line arguments into settings. A table ties each letter to a kind and to the
 * function or variable it acts on; parse_options looks up the letter and picks the reader for that
 * kind. Arguments take effect one at a time, so a later one overrides an earlier one for the same
 * setting, and those before a wrong one have already been applied when cv_excep is thrown.
 */
#include "flow/options.h"

#include <climits>
#include <sstream>

#include "base/cv_excep.h"
#include "flow/history.h"
#include "flow/message.h"
#include "world/level.h"

// Left at ROLE_ASK, a network game brings up the role menu.
int net_role = ROLE_ASK;
int max_clients = 7;
bool order_by_connection = false;
bool show_help = false;
std::string server_address;

namespace {

std::string option_prefix(const std::string& arg) { return arg.substr(0, 2); }
// The value is joined to the letter: "-g5" gives "5", and a bare "-g" gives an empty string.
std::string option_rest(const std::string& arg)
{
    return arg.size() > 2 ? arg.substr(2) : std::string();
}

enum Option_kind { FLAG, INTEGER, TEXT };

// Only the pointer that matches the kind is set, and the other two are null. A new row must keep
// to this, because parse_options uses that pointer without a test.
struct Option {
    char letter;
    Option_kind kind;
    void (*apply_flag)();
    int* integer;
    std::string* text;
    int lowest = INT_MIN;  // an integer below it is refused
};

// Letters are case-sensitive: 's' and 'S' are different options. Order matters for -k and -j: "-j
// -k" ends without the joystick, "-k -j" with both devices.
const Option options[] = {
    {'s', FLAG, [] { game_mode = MODE_SINGLE; }, nullptr, nullptr},
    {'c', FLAG, [] { game_mode = MODE_COMPUTER; }, nullptr, nullptr},
    {'n', FLAG, [] { game_mode = MODE_NOVICE; }, nullptr, nullptr},
    {'m', FLAG, [] { game_mode = MODE_NETWORK; }, nullptr, nullptr},
    {'k', FLAG, [] { input_devices = (input_devices | INPUT_KEYBOARD) & ~INPUT_JOYSTICK; }, nullptr,
     nullptr},
    {'j', FLAG, [] { input_devices |= INPUT_JOYSTICK; }, nullptr, nullptr},
    {'i', FLAG, [] { ibm_keyboard = true; }, nullptr, nullptr},
    {'q', FLAG, [] { sound_on = false; }, nullptr, nullptr},
    {'y', INTEGER, nullptr, &latency, nullptr},
    {'g', INTEGER, nullptr, &level, nullptr, LOWEST_LEVEL},
    {'h', TEXT, nullptr, nullptr, &record_file},
    {'v', TEXT, nullptr, nullptr, &playback_file},
    {'D', FLAG, [] { edition = 7; }, nullptr, nullptr},
    {'F', FLAG, [] { generate_graphics = true; }, nullptr, nullptr},
    {'S', FLAG, [] { net_role = ROLE_SERVER; }, nullptr, nullptr},
    {'C', FLAG, [] { net_role = ROLE_CLIENT; }, nullptr, nullptr},
    {'A', TEXT, nullptr, nullptr, &server_address},
    {'R', INTEGER, nullptr, &max_clients, nullptr},
    {'E', INTEGER, nullptr, &computer_planes, nullptr},
    {'O', FLAG, [] { order_by_connection = true; }, nullptr, nullptr},
    {'H', FLAG, [] { show_help = true; }, nullptr, nullptr},
};

const Option* find_option(char letter)
{
    for (const Option& option : options)
        if (option.letter == letter)
            return &option;
    return nullptr;
}

// Refused values leave the option as it was, as a number that cannot be read does.
void read_bounded_option(const std::string& arg, const Option& option)
{
    int value = 0;
    read_int_option(arg, value);
    // Options without a limit of their own have INT_MIN here, and no int is below that.
    if (value < option.lowest)
        throw cv_excep("Option " + option_prefix(arg) + " requires an integer of at least " +
                       std::to_string(option.lowest) + ", not: " + option_rest(arg));
    *option.integer = value;
}

}  // namespace

void read_int_option(const std::string& arg, int& target)
{
    const std::string rest = option_rest(arg);
    // As a stream reads an int by default: leading white space skipped,
    // decimal only, stops at the first character that cannot continue it,
    // and an out-of-range number fails.
    std::istringstream in(rest);
    int value = 0;
    in >> value;
    // "-y12x" yields 12 and the "x" is ignored, while "-y" and "-yx" fail. The target is written
    // only after this test, so a failure leaves it unchanged.
    if (in.fail()) {
        std::string text = "Option " + option_prefix(arg) + " requires a valid integer";
        if (!rest.empty())
            text += ", not: " + rest;
        throw cv_excep(text);
    }
    target = value;
}

void read_string_option(const std::string& arg, std::string& target)
{
    const std::string rest = option_rest(arg);
    if (rest.empty())
        throw cv_excep("Option " + option_prefix(arg) + " requires a non-empty string");
    target = rest;
}

void parse_options(const std::vector<std::string>& args)
{
    for (const std::string& arg : args) {
        // The size is tested first so that arg[1] exists; a lone "-" is reported as unrecognized.
        const Option* option = (arg.size() >= 2 && arg[0] == '-') ? find_option(arg[1]) : nullptr;
        if (!option)
            throw cv_excep("Unrecognized option: " + arg);
        switch (option->kind) {
        case FLAG: {
            const std::string rest = option_rest(arg);
            // Extra text does not cancel a flag: "-qx" reports "x" and still turns the sound off.
            if (!rest.empty())
                show_message("Ignoring extra information for option " + option_prefix(arg) + ": " +
                             rest);
            option->apply_flag();
            break;
        }
        case INTEGER: read_bounded_option(arg, *option); break;
        case TEXT: read_string_option(arg, *option->text); break;
        }
    }
}
