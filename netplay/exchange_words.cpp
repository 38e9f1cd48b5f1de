/*
 * Gives the world a static adapter that forwards to player_control_word, so the pointer handed
 * over stays valid.
 */
#include "netplay/exchange_words.h"

#include "netplay/exchange.h"
#include "world/exchange_link.h"

namespace {

class Exchange_words : public Exchange_link {
public:
    int player_word(int player) override { return player_control_word(player); }
};

}  // namespace

void connect_exchange()
{
    static Exchange_words words;
    set_exchange_link(&words);
}
