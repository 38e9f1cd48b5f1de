// What the parts of the reliable layer share.
#pragma once

#include "transport/reliable.h"

struct Conn;

// A Wrapper_data with empty queues of the driver's sizes (no channel yet);
// none with *failure 1 (the record) or 2 (the queues) when memory runs out.
Wrapper_data* wrapper_data_create(const Driver* driver, int* failure);
// Frees the queues and what they hold, then the record (not the channel).
void wrapper_data_free(Wrapper_data* data);

// Resends what is overdue and takes in up to PUMP_DATAGRAMS datagrams.
void wrapper_pump(Wrapper_data* data, const Driver* driver);

int32_t resend_interval(const Driver* driver);
