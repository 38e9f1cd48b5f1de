#pragma once
// What the world needs from the exchange of control words in a network
// game: the word of another player for this control frame.  Network play
// installs its exchange; until then no other player has a word, as if
// every one of them had left.

class Exchange_link {
public:
    virtual ~Exchange_link() = default;

    // That player's word of this exchange; CTL_GONE when there is none.
    virtual int player_word(int player);
};

Exchange_link& exchange_link();
// Installs a link (not owned); nullptr puts the null link back.
void set_exchange_link(Exchange_link* link);
