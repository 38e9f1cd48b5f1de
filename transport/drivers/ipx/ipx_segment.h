// Linux has no IPX sockets: this is a small socket layer of our own that
// carries IPX datagrams inside UDP datagrams.  Every endpoint of a segment
// binds the same UDP port (address reuse on) and sends every datagram to the
// segment's broadcast address; each endpoint keeps only what is addressed to
// it.  The calls answer as the usual socket calls do.
#pragma once

#include <cstdint>

#include "transport/drivers/ipx/ipx_frame.h"

struct Ipx_endpoint;

// The node this process binds when none is given: locally administered
// (first byte 02), made from the process id and a random number.
const uint8_t* ipx_local_node();

// A new endpoint on the segment of `udp_port` whose broadcast address is the
// dotted text `broadcast`; none when it cannot be made.
Ipx_endpoint* ipx_endpoint_open(int udp_port, const char* broadcast);
// 0, or -1 when the socket refuses.
int ipx_endpoint_set_nonblocking(Ipx_endpoint* endpoint);
// A network and node of zero bind "any": network 0 and ipx_local_node().
// 0, or -1 (already bound, the broadcast node, or the UDP port refused).
int ipx_endpoint_bind(Ipx_endpoint* endpoint, const Ipx_socket_address& address);
// The address actually bound: 0, or -1 before a bind.
int ipx_endpoint_bound_address(const Ipx_endpoint* endpoint, Ipx_socket_address* address);
// The length sent, or -1 (not bound, too long, or the socket refused).
int ipx_endpoint_send(Ipx_endpoint* endpoint, const void* data, int length,
                      const Ipx_socket_address& destination);
// The length of the next datagram for this endpoint with its sender, or -1
// when none waits (non-blocking) or it is longer than `capacity` (it is lost).
int ipx_endpoint_receive(Ipx_endpoint* endpoint, void* buffer, int capacity,
                         Ipx_socket_address* sender);
// 1 when a datagram for this endpoint waits, else 0; never waits itself.
int ipx_endpoint_readable(Ipx_endpoint* endpoint);
// Waits up to limit_ms until a datagram for this endpoint may be waiting
// (1; a datagram for another node wakes it too) or the time is up (0); a
// signal handler that runs meanwhile ends the wait.
int ipx_endpoint_wait(Ipx_endpoint* endpoint, int limit_ms);
void ipx_endpoint_close(Ipx_endpoint* endpoint);
