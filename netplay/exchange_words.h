#pragma once
// The exchange as the world reads it: the planes of the other players fly
// by the words of the latest exchange.

// Installs the exchange as the world's source of the other players' words.
void connect_exchange();
