#pragma once

struct Address_request;

// Resolves an address text on a thread of its own: a host name becomes its
// dotted address, the rest of the text is kept.
int inet_prepare_address(Address_request* request);
int inet_poll_prepare_address(Address_request* request);
