#pragma once
// The bytes of every game message between the server and its clients.
#include <cstdint>
#include <optional>
#include <vector>

#include "netplay/transfer.h"

constexpr int MAX_PLAYERS = 8;
constexpr int SETTINGS_SIZE = 14;
constexpr int WORD_SIZE = 2;

// What the server decides for every copy of the game.
struct Game_settings {
    int client_count = 0;
    uint16_t seed = 0;
    int latency = 1;
    int level = 0;
    int edition = 2;
    int computer_planes = 0;
    bool order_by_connection = false;
};

// The one sequence that writes the settings on the server and reads them on
// a client.
void transfer_settings(Send_Receive& t, Game_settings& s);

// A whole settings message from the server, or nothing when its length is
// wrong or its client count is not one of the seven places.
std::optional<Game_settings> decode_settings(std::vector<uint8_t> bytes);

// A player number or a control word: one word, sign-extended; nothing unless
// the message is exactly two bytes.
std::vector<uint8_t> encode_word(int value);
std::optional<int> decode_word(const std::vector<uint8_t>& bytes);

// A relay: `count` words, sign-extended; nothing when the message holds any
// other number of bytes.
std::optional<std::vector<int>> decode_relay(std::vector<uint8_t> bytes, int count);

// What the server sends every client when it leaves: count words 0x8000.
std::vector<uint8_t> farewell_message(int count);

// A copy's last message as it leaves: a farewell, or a client's departure
// word; one word or more, each marking its player as gone.
bool is_goodbye(const std::vector<uint8_t>& bytes);
