#pragma once
#include <string>

#include "flow/options.h"

// Every option global, so tests can compare and restore them as a whole.
struct Option_state {
    int game_mode, input_devices;
    bool ibm_keyboard, sound_on;
    int latency, level;
    std::string record_file, playback_file;
    int edition;
    bool generate_graphics;
    int net_role;
    std::string server_address;
    int max_clients, computer_planes;
    bool order_by_connection, show_help;

    static Option_state current();
    void restore() const;
    bool operator==(const Option_state&) const = default;
};

// The values in force before any test touched them.
const Option_state& initial_options();
