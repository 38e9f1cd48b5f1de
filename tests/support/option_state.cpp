/*
 * Copies the option globals into a value and back, and keeps one such copy taken during static
 * initialisation, before main runs a test.
 */
#include "support/option_state.h"

#include "flow/history.h"

Option_state Option_state::current()
{
    // Filled by position, so this order must match the member declarations; two swapped neighbours
    // of the same type, such as max_clients and computer_planes, would still compile.
    return {
        ::game_mode, ::input_devices,  ::ibm_keyboard,  ::sound_on,        ::latency,
        ::level,     ::record_file,    ::playback_file, ::edition,         ::generate_graphics,
        ::net_role,  ::server_address, ::max_clients,   ::computer_planes, ::order_by_connection,
        ::show_help};
}

void Option_state::restore() const
{
    ::game_mode = game_mode;
    ::input_devices = input_devices;
    ::ibm_keyboard = ibm_keyboard;
    ::sound_on = sound_on;
    ::latency = latency;
    ::level = level;
    ::record_file = record_file;
    ::playback_file = playback_file;
    ::edition = edition;
    ::generate_graphics = generate_graphics;
    ::net_role = net_role;
    ::server_address = server_address;
    ::max_clients = max_clients;
    ::computer_planes = computer_planes;
    ::order_by_connection = order_by_connection;
    ::show_help = show_help;
}

namespace {
const Option_state at_start = Option_state::current();
}

const Option_state& initial_options() { return at_start; }
