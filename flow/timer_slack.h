#pragma once
// The library's window-event thread, started by allegro_init, wakes every
// millisecond to look for events.  Threads inherit the timer slack of the
// thread that starts them, so a generous slack held while the library
// starts lets the kernel wake that thread ten times less often; threads
// started later (the timer's, the sound's) keep the normal slack.
class Relaxed_timer_slack {
public:
    Relaxed_timer_slack();
    ~Relaxed_timer_slack();
    Relaxed_timer_slack(const Relaxed_timer_slack&) = delete;
    Relaxed_timer_slack& operator=(const Relaxed_timer_slack&) = delete;

private:
    long saved;
};
