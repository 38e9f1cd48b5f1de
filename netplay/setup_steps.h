#pragma once
// The steps of the set-up dialogue, shared by its files.
#include <string>
#include <vector>

#include "netplay/console.h"
#include "netplay/network_setup.h"

struct Offered_driver {
    int number;
    std::string name;
};

// Every detected driver but "No network" and "Local Host", lowest number
// first; throws cv_excep when there is none.
std::vector<Offered_driver> offered_drivers();
std::string class_name_of(int number);
void print_drivers(Console& console, const std::vector<Offered_driver>& drivers);
// Initialises one driver; throws cv_excep when it does not start.
void start_driver(const Offered_driver& driver);

// The server's side: drivers, listening, accepting, settings and numbers.
void server_dialogue(Console& console, Network_options& options,
                     const std::vector<Offered_driver>& offered);
// The client's side: driver, address and connection to the server.
void client_dialogue(Console& console, Network_options& options,
                     const std::vector<Offered_driver>& offered);

void send_settings_and_numbers(const Network_options& options);
void receive_settings_and_number(Network_options& options);
