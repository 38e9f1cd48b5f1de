/*
 * Starts the process: standard descriptors and ignored signals are dealt with before the game
 * runs, and a stop signal received meanwhile decides how the process ends.
 */
#include <allegro.h>

#include "flow/game_main.h"
#include "flow/standard_fds.h"
#include "flow/stop_signals.h"

int main(int argc, char** argv)
{
    open_missing_standard_fds();
    note_ignored_stop_signals();
    const int code = game_main(argc, argv);
    if (const int number = stop_signal_received())
        end_by_signal(number);
    return code;
}
END_OF_MAIN()
