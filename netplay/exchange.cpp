#include "netplay/exchange.h"

// Without a network there are no other players whose words to wait for.
void exchange_control_words(int) {}
