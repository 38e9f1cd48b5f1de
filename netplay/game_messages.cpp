/*
 * Turns settings, control words and relays into bytes and back. The decoders answer nothing when
 * the length is wrong, so a caller must test the result before using it.
 */
#include "netplay/game_messages.h"

#include "world/control_word.h"

void transfer_settings(Send_Receive& t, Game_settings& s)
{
    // The order of these calls is the order on the wire; two copies that differed in it could
    // misread fields without a length error.
    t.transfer_int(s.client_count);
    t.transfer_uint16(s.seed);
    t.transfer_int(s.latency);
    t.transfer_int(s.level);
    t.transfer_int(s.edition);
    t.transfer_int(s.computer_planes);
    t.transfer_bool(s.order_by_connection);
}

std::optional<Game_settings> decode_settings(std::vector<uint8_t> bytes)
{
    Receive r(std::move(bytes));
    Game_settings s;
    transfer_settings(r, s);
    if (!r.read_exactly() || s.client_count < 1 || s.client_count > MAX_PLAYERS - 1)
        return std::nullopt;
    return s;
}

std::vector<uint8_t> encode_word(int value)
{
    std::vector<uint8_t> bytes;
    // Only the low 16 bits travel: -1 goes out as 0xFFFF, and decode_word extends the sign again.
    put_word(bytes, static_cast<uint16_t>(value & 0xFFFF));
    return bytes;
}

std::optional<int> decode_word(const std::vector<uint8_t>& bytes)
{
    if (bytes.size() != WORD_SIZE)
        return std::nullopt;
    return sign_extend(word_at(bytes.data()));
}

std::optional<std::vector<int>> decode_relay(std::vector<uint8_t> bytes, int count)
{
    // A negative count is refused before the cast would make it a huge size.
    if (count < 0 || bytes.size() != static_cast<std::size_t>(count) * WORD_SIZE)
        return std::nullopt;
    Receive r(std::move(bytes));
    std::vector<int> words(static_cast<std::size_t>(count));
    for (int& w : words)
        r.transfer_int(w);
    return words;
}

bool is_goodbye(const std::vector<uint8_t>& bytes)
{
    // An empty message would pass the loop below unexamined, so it is refused here.
    if (bytes.empty() || bytes.size() % WORD_SIZE != 0)
        return false;
    for (std::size_t i = 0; i < bytes.size(); i += WORD_SIZE)
        if (!(word_at(&bytes[i]) & CTL_GONE))
            return false;
    return true;
}

std::vector<uint8_t> farewell_message(int count)
{
    std::vector<uint8_t> bytes;
    for (int i = 0; i < count; ++i)
        put_word(bytes, CTL_GONE);
    return bytes;
}
