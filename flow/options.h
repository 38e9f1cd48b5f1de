#pragma once
#include <atomic>
#include <string>
#include <vector>

#include "presentation/settings.h"
#include "world/rules.h"

enum { ROLE_ASK = 0, ROLE_SERVER = 1, ROLE_CLIENT = 2 };

extern int net_role;
extern std::string server_address;
extern int max_clients;
extern bool order_by_connection;
extern bool show_help;

// Applies the arguments in order; throws cv_excep at the first wrong one.
void parse_options(const std::vector<std::string>& args);
void read_int_option(const std::string& arg, int& target);
void read_string_option(const std::string& arg, std::string& target);
