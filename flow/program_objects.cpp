// The program-wide objects that must exist before main, defined in one unit
// so that they are built in this order and destroyed in the reverse.
#include <fstream>
#include <string>

std::string playback_file;
std::string record_file;
std::ifstream history_in;
std::ofstream history_out;
std::string server_address;
