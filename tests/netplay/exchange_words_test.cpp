#include <gtest/gtest.h>

#include "netplay/exchange.h"
#include "netplay/exchange_words.h"
#include "world/control_word.h"
#include "world/exchange_link.h"

// The other players' planes read the latest exchange: a received word as
// it came, a departure or a missing word as CTL_GONE.
TEST(Exchange_words, TheWorldReadsTheLatestExchange)
{
    connect_exchange();
    player_words = {{1, CTL_FIRE | CTL_PULL_UP}, {2, -32768}};
    EXPECT_EQ(exchange_link().player_word(1), static_cast<int>(CTL_FIRE | CTL_PULL_UP));
    EXPECT_TRUE(exchange_link().player_word(2) & CTL_GONE);
    EXPECT_EQ(exchange_link().player_word(3), static_cast<int>(CTL_GONE));
    forget_exchange();
    EXPECT_EQ(exchange_link().player_word(1), static_cast<int>(CTL_GONE));
    set_exchange_link(nullptr);
}
