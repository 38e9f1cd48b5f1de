// The IPX driver's keys in the transport's configuration file.
#pragma once

#include <cstdio>

struct Driver;

// Sections "ipx" and "ipx_win", then the reliable layer's keys of "ipx".
void ipx_load_config(Driver* driver, FILE* file);
