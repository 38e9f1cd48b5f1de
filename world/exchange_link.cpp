/*
 * Holds the link that callers share, never null because installing nullptr falls back to the
 * built-in null_link.
 */
#include "world/exchange_link.h"

#include "world/control_word.h"

namespace {
Exchange_link null_link;
Exchange_link* installed = &null_link;
}  // namespace

int Exchange_link::player_word(int) { return static_cast<int>(CTL_GONE); }

Exchange_link& exchange_link() { return *installed; }
void set_exchange_link(Exchange_link* link) { installed = link ? link : &null_link; }
