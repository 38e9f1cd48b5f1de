#pragma once
// What a configuration test needs around it: a file to load, the drivers'
// conn settings set aside (a "conns" section reaches every driver) and
// every driver setting a file can change put back afterwards.
#include <string>

struct Conn_config;

class Conn_configs_aside {
public:
    // Each registered driver starts without conn settings of its own.
    void take();
    // Frees what loading made and gives each driver its settings back.
    void give_back();

private:
    Conn_config* saved[32] = {};
};

// Loads `text` as the configuration file; answers the file's name.
std::string load_config_text(const std::string& text);
// The Internet and IPX drivers' settings as they are before any file.
void reset_driver_settings();
