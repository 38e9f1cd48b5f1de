#pragma once
#include <cstdint>
#include <cstdio>

struct Driver;

// The Internet driver's settings, kept for the life of the process.
extern int32_t inet_default_port;  // used when an address names no port
extern int32_t inet_forceport;     // channels share their port by default
extern int32_t inet_disabled;      // detect answers 0

constexpr int32_t INET_PORT_DEFAULT = 24785;

// Reads the sections "internet" and "winsock_win", then the reliable layer's
// keys of "internet".
void inet_load_config(Driver* driver, FILE* file);
