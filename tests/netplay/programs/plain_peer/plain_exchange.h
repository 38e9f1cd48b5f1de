#pragma once
// The lock-step exchange of control words, on both sides, as the wire
// rules run it: a client that left is closed at once, a client whose relay
// holds no one but departures closes its server conn at once.
void plain_exchange(int local_word);
// Makes the exchange the world's source of the other players' words.
void connect_plain_exchange();
