/*
 * Forwards the main loop's requests to free window, joystick and sound functions through a
 * replaceable pointer that is never null.
 */
#include "flow/loop_link.h"

#include "presentation/frame.h"
#include "presentation/graphics/close_button.h"
#include "presentation/input/controls.h"
#include "presentation/sound/sound_requests.h"

namespace {

class Window_link : public Loop_link {
public:
    void count_tick() override { ::sound_tick(); }
    void check_window() override { stop_if_window_closed(); }
    void poll_joystick() override { read_joystick(); }
    // The leading :: reaches the free function; without it the member would call itself without
    // end.
    void draw_frame() override { ::draw_frame(); }
    void update_sounds() override { ::update_sounds(); }
    void flush_keys() override { ::flush_keys(); }
};

Window_link window_link;
Loop_link* installed = &window_link;

}  // namespace

Loop_link& loop_link() { return *installed; }
void set_loop_link(Loop_link* link) { installed = link ? link : &window_link; }
