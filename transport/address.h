// Joining and comparing address texts (host part, ':', port part).
#pragma once

struct Channel;
struct Conn;

// The first text up to and including its last ':' (or with ':' added),
// then the second text after its last ':'.  `result` holds ADDRESS_SIZE
// bytes; -1 (result untouched) when the join would not fit.
int address_with_port(const char* first, const char* second, char* result);
int channel_target_with_port(const Channel* channel, const char* text, char* result);
int conn_peer_with_port(const Conn* conn, const char* text, char* result);

// Whether the host part of `text` reaches every host: "*", 255.255.255.255,
// the broadcast address of one of this host's networks, or the IPX
// broadcast node (with or without its network).
bool address_is_broadcast(const char* text);

// Where a peer reaches a conn of the reliable layer, as a text it can be
// given as its target: the local address of the conn's channel, where one
// bound to every local address (":24785") names the first of this host's
// networks that is not the loopback (127.0.0.1 when there is none).
// `result` holds ADDRESS_SIZE bytes; -1 for any other conn.
int conn_reachable_address(const Conn* conn, char* result);

// Whether a datagram from `sender` (a text the driver wrote) may come from
// where `target` (a text the user wrote) points.
bool address_matches_target(const char* target, const char* sender);
