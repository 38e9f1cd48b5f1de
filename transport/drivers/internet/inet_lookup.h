#pragma once
#include <cstdint>

// Host-name look-up for IPv4, bounded in time: a name server that does not
// answer must not freeze the caller.

// Looks the name up and stores its first address (network order): 0, or -1.
using Inet_lookup = int (*)(const char* name, uint32_t* address);

int inet_lookup_name(const char* name, uint32_t* address);

// How long inet_lookup_name waits for the system's answer.
extern int inet_lookup_timeout_ms;

// Installs another look-up (none restores the system's); answers the old one.
Inet_lookup inet_set_lookup(Inet_lookup lookup);

// The system's look-up (getaddrinfo), waited for at most the time-out.
int inet_system_lookup(const char* name, uint32_t* address);

// Runs a look-up that may block on a thread of its own and waits for it at
// most timeout_ms; a look-up given up on finishes unseen.
int inet_lookup_bounded(Inet_lookup blocking, const char* name, uint32_t* address, int timeout_ms);
