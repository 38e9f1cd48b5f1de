#pragma once
#include <fstream>
#include <string>

extern std::ifstream history_in;
extern std::ofstream history_out;
extern std::string playback_file;
extern std::string record_file;
extern int last_control;

void open_history();
// The first frame is due: an existing recording file is replaced from here on.
void start_recording();
int history_filter(int word);
// This frame's local word: the keys, recorded, or the recording played back.
int read_controls();
void close_history();

int read_le16(std::istream& in);
void write_le16(std::ostream& out, int value);
void unread_le16(std::istream& in, int value);
