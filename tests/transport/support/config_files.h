#pragma once
// What a configuration test needs around it: a file to load, the drivers'
// conn settings set aside (a "conns" section reaches every driver) and
// every driver setting a file can change put back afterwards.
#include <string>
#include <vector>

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

// Takes the lines the configuration would tell on the console, for a test
// that provokes them; a test that fails shows them after all.
class Config_reports {
public:
    Config_reports();
    ~Config_reports();
    Config_reports(const Config_reports&) = delete;
    Config_reports& operator=(const Config_reports&) = delete;

    const std::vector<std::string>& lines() const { return caught; }

private:
    void (*saved)(const std::string&);
    std::vector<std::string> caught;
};
