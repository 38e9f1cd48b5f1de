#include "flow/run_game.h"

#include <cstdint>
#include <cstdlib>
#include <ctime>

#include "flow/guard.h"
#include "flow/history.h"
#include "flow/main_loop.h"
#include "flow/options.h"
#include "presentation/graphics/graphics.h"
#include "world/ground.h"
#include "world/round.h"

void run_game()
{
    frame_length = edition == 2 ? 20 : 15;
    seed = static_cast<int16_t>(std::time(nullptr) & 0xFFFF);
    std::srand(static_cast<unsigned>(static_cast<int32_t>(seed)));

    Guard history(open_history, close_history);
    Guard graphics(graphics_init, graphics_exit);
    Guard timer(start_timer, stop_timer);

    setup_round();
    main_loop();
}
