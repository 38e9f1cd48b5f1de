/*
 * Gives up the screen and keyboard for a while and brings them back in the opposite order.
 */
#include "flow/screen_handover.h"

#include "presentation/graphics/graphics.h"
#include "presentation/input/controls.h"

namespace {
class Game_screen_handover : public Screen_handover {
public:
    void release() override
    {
        graphics_exit();
        keyboard_exit();
    }
    void restore() override
    {
        keyboard_init();
        graphics_init();
    }
};
}  // namespace

Screen_handover& game_screen_handover()
{
    // Static, so the reference held by the network step stays valid.
    static Game_screen_handover handover;
    return handover;
}
