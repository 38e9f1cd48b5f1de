#include "flow/game_main.h"

#include <allegro.h>

#include <iostream>
#include <vector>

#include "flow/guard.h"
#include "flow/message.h"
#include "flow/options.h"
#include "flow/run_game.h"
#include "flow/stop_signals.h"
#include "flow/timer_slack.h"

namespace {
bool library_up = false;
// A wrong command line ends the way programs end for one, so that a script
// can tell it from a game played.
constexpr int WRONG_COMMAND_LINE = 2;
}  // namespace

// The library's own allegro_init, keeping its result for those who ask.
void start_allegro()
{
    {
        // Lives only for this inner block, so it covers allegro_init and is gone before the signal
        // handlers are installed.
        const Relaxed_timer_slack relaxed;
        library_up = allegro_init() == 0;
    }
    catch_stop_signals();  // the library has just put in handlers of its own
}

void shutdown_allegro()
{
    allegro_exit();
    library_up = false;
}

bool allegro_running() { return library_up; }

// Plain text with line ends, passed to show_message as a whole.
std::string usage_text()
{
    // __DATE__ is "Mmm dd yyyy" with the day padded by a blank.
    return std::string("Executable built on ") + __DATE__ + " at " + __TIME__ + "\n" +
           "Usage: corvane3 [options]\n"
           "The (CASE SENSITIVE) options are:\n"
           "-s : Single player (expert)           -c : Single player against computer\n"
           "-n : Single player (novice)"
           "           -m : Multiple players on network\n"
           "-k : Keyboard only                    -j : Joystick and keyboard\n"
           "-i : IBM PC Keyboard                  -q : Begin game with sound off\n"
           "-y#: Set latency to # (default:1) (!) -g#: Start on level # (default:0) (!)\n"
           "-h*: Record game on file *            -v*: Play back file *\n"
           "-D : Turn on certain \"The Vantrel Edition\" features (!)\n"
           "-F : Generate missing graphics files from built-in sprites (if possible)\n"
           "-S : Play as server                   -C : Play as client\n"
           "-A*: Connect to server with address * (if possible)\n"
           "-R#: Set maximum amount of clients to #\n"
           "-E#: Set amount of computer planes to # (may be truncated) (!)\n"
           "-O : Position players in order of connection (!)\n"
           "-H : Show this help\n"
           "-h and -v are single player only      -E is multiplayer only\n"
           "(!) will be overridden by server";
}

int game_main(int argc, char** argv)
{
    try {
        Guard library(start_allegro, shutdown_allegro);
        try {
            bool wrong_option = false;
            try {
                std::vector<std::string> args(argv + 1, argv + (argc > 1 ? argc : 1));
                parse_options(args);
            } catch (const std::exception& e) {
                show_message(e.what());
                show_help = true;
                wrong_option = true;
            }
            if (show_help)
                show_message(usage_text());
            else
                run_game();
            return wrong_option ? WRONG_COMMAND_LINE : 0;
        } catch (const Stop_signal& stop) {
            return 128 + stop.number;  // the run has shut down: nothing to report
        } catch (const std::exception& e) {
            show_message(std::string("Error: ") + e.what());
            return 1;
        } catch (...) {
            show_message("Unknown exception");
            return 1;
        }
    } catch (const std::exception& e) {
        std::cerr << "Error: " << e.what() << std::endl;
        return 1;
    } catch (...) {
        std::cerr << "Unknown exception" << std::endl;
        return 1;
    }
}
