#pragma once
#include <atomic>
#include <string>
#include <vector>

enum Game_mode {
    MODE_ASK = 0,
    MODE_SINGLE = 1,
    MODE_COMPUTER = 2,
    MODE_NOVICE = 3,
    MODE_NETWORK = 4,
};

enum { INPUT_KEYBOARD = 1, INPUT_JOYSTICK = 2 };
enum { ROLE_ASK = 0, ROLE_SERVER = 1, ROLE_CLIENT = 2 };

extern int game_mode;
extern int input_devices;
extern std::atomic<bool> ibm_keyboard;  // read by the key callback thread
extern bool sound_on;
extern int latency;
extern int level;
extern std::string record_file;
extern std::string playback_file;
extern int edition;  // 2 = standard rules; anything else = the -D rules
extern bool generate_graphics;
extern int net_role;
extern std::string server_address;
extern int max_clients;
extern int computer_planes;
extern bool order_by_connection;
extern bool show_help;

// Applies the arguments in order; throws cv_excep at the first wrong one.
void parse_options(const std::vector<std::string>& args);
void read_int_option(const std::string& arg, int& target);
void read_string_option(const std::string& arg, std::string& target);
