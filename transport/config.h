// The transport's configuration file ("transport.cfg").
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

constexpr int CONFIG_LINE_SIZE = 1024;
extern char config_line[CONFIG_LINE_SIZE];

// None reads "transport.cfg" in the working directory; a directory reads the
// file of that name inside it.  0 read, 1 path missing, 2 cannot be opened.
int transport_config_load(const char* path);
int driver_load_config(int32_t driver_number, FILE* file);
// 0 when found: the file then stands on the line after the header.
int config_find_section(FILE* file, const char* name);
// 0 when the next key of the section was read; key and value point into
// config_line until the next read.
int config_read_key(FILE* file, const char** key, const char** value);

// Says that the value of the key just read is not used, and why: with the
// file's name, the section, the key and the value, so that a setting that
// was replaced by the default is not mistaken for the one in force.  Within
// one load each line is told once, however many drivers read its section.
void config_value_unused(const char* key, const char* value, const char* why);
// Says that the reader of a section does not know the key just read.  A key
// that none of the section's readers knows is told once, with the file and
// the section, when the load ends: a misspelt key would otherwise leave its
// default in force without a word.
void config_key_unknown();
// Where those reports go, one line each (standard error); fuzzing and tests
// take them.
extern void (*config_report)(const std::string& line);

// Values as the keys read them.
int32_t config_number(const char* value);  // leading decimal, saturating
bool config_flag(const char* value);       // non-zero number or leading 'y'
