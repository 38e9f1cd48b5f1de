#include "presentation/graphics/close_button.h"

#include <allegro.h>

#include "presentation/timing/tick_wait.h"

std::atomic<bool> close_requested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

// Runs on the library's event thread: a flag and a wake-up, nothing more.
void on_close_button()
{
    close_requested.store(true);
    signal_tick();
}
END_OF_FUNCTION(on_close_button)

void watch_close_button()
{
    LOCK_FUNCTION(on_close_button);
    set_close_button_callback(on_close_button);
}

void ignore_close_button() { set_close_button_callback(nullptr); }

void stop_if_window_closed()
{
    if (close_requested.load())
        throw Window_closed{};
}
