// Start and end of the whole transport.
#pragma once

extern bool transport_initialised;
extern bool at_exit_registered;

// 0 also when already running; 1 when the at-exit shut-down cannot be
// registered.
int transport_init();
// 0, or 1 when the transport was not running.
int transport_shutdown();
void transport_shutdown_at_exit();
