// Every game message a peer can send, decoded from arbitrary bytes: the
// settings, a player number or control word, a relay of any expected size,
// a goodbye, and the transfers of a damaged message read past its end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "netplay/game_messages.h"
#include "netplay/transfer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int expected_words = data[0] % 9;  // a relay holds at most seven
    const std::vector<uint8_t> message(data + 1, data + size);

    if (const auto settings = decode_settings(message)) {
        if (settings->client_count < 1 || settings->client_count > MAX_PLAYERS - 1 ||
            message.size() != SETTINGS_SIZE)
            std::abort();
    }
    if (const auto word = decode_word(message)) {
        if (message.size() != WORD_SIZE || *word < -32768 || *word > 32767)
            std::abort();
    }
    if (const auto relay = decode_relay(message, expected_words)) {
        if (relay->size() != static_cast<size_t>(expected_words) ||
            message.size() != static_cast<size_t>(expected_words) * WORD_SIZE)
            std::abort();
    }

    if (is_goodbye(message)) {
        if (message.empty() || message.size() % WORD_SIZE != 0)
            std::abort();
        for (size_t i = 0; i < message.size(); i += WORD_SIZE)
            if (!(message[i] & 0x80))
                std::abort();
    }

    // Reading the settings and one word more stays inside the message, and
    // finds every word only when the message holds exactly that many.
    Receive r(message);
    Game_settings s;
    transfer_settings(r, s);
    int extra = 0;
    r.transfer_int(extra);
    if (r.read_exactly() != (message.size() == SETTINGS_SIZE + WORD_SIZE))
        std::abort();
    return 0;
}
