// Resting until the network has something to do: for a program that waits
// on its peers without holding a core.
#pragma once

#include <cstdint>

// Sleeps until a datagram may have come on an open channel, until a conn
// has to send again (a resend, a connect request) or until limit_ms have
// passed; a signal handler that runs on this thread ends it early too.  A
// datagram that was already waiting when it began keeps the rest short
// rather than ending it.  Answers 1 when a datagram may be waiting, else 0.
// The caller polls its conns afterwards as before: a wake-up may find
// nothing for them.
int transport_wait_activity(int32_t limit_ms);
