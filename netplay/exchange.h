#pragma once
// The lock-step exchange of the players' control words, once per control
// frame: the clients send theirs to the server, the server relays to each
// client the words of everybody else.
#include <map>
#include <set>

// This exchange's words by player number (received ones sign-extended).
extern std::map<int, int> player_words;
// On a client: the players it has seen leave.
extern std::set<int> departed_players;
// True on the copy that serves the game.
extern bool serving;

// Waits until every other player's word of this frame is known.  Answers
// true when a player was seen leaving: the time waited is then not to be
// made up by frames run back to back.
bool exchange_control_words(int local_word);
// A player's word of this exchange; CTL_GONE when there is none.
int player_control_word(int player);
// Forgets the words and the departures of an earlier game.
void forget_exchange();
