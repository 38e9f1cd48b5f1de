#pragma once

// SIGINT, SIGTERM and SIGHUP end a run through its normal shutdown, so the
// recording is closed and the library put away; the process then ends by the
// same signal, as the shell expects.
struct Stop_signal {
    int number;
};

// Notes which of the signals the program was started with ignored (a
// background job, nohup): those stay ignored.  Call before the library starts.
void note_ignored_stop_signals();
// Takes the signals over from the library; call right after it starts.
void catch_stop_signals();
// Throws Stop_signal once one of the signals has come.
void stop_if_signalled();
// The signal that came, or 0.
int stop_signal_received();
// Ends the process by the signal that came, after the run has shut down.
[[noreturn]] void end_by_signal(int number);
