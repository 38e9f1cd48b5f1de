#pragma once
// What the main loop asks of the window, the keys and the sound.  The
// window's link, installed from the start, calls the library; a copy that
// runs without them installs a link of its own.

class Loop_link {
public:
    virtual ~Loop_link() = default;

    virtual void count_tick() {}     // each timer tick counted
    virtual void check_window() {}   // may throw Window_closed
    virtual void poll_joystick() {}  // between the passes of a frame
    virtual void draw_frame() {}
    virtual void update_sounds() {}
    virtual void flush_keys() {}  // presses so far are dropped
    virtual void frame_done() {}  // the frame's passes are all over
};

Loop_link& loop_link();
// Installs a link (not owned); nullptr puts the window's link back.
void set_loop_link(Loop_link* link);
