// A conn's queues: created with the driver's sizes, freed with what they hold.
#include <new>

#include "transport/reliable_internal.h"

Wrapper_data* wrapper_data_create(const Driver* driver, int* failure)
{
    const Conn_config config = conn_config_of(driver);
    auto* data = new (std::nothrow) Wrapper_data{};
    if (data == nullptr) {
        *failure = 1;
        return nullptr;
    }
    // The sizes go in before the arrays, because wrapper_data_free loops by them.
    data->outqueue_size = config.outqueue_size;
    data->inqueue_size = config.inqueue_size;
    // The braces zero the entries: a null packet or data pointer marks a free slot, and lets
    // wrapper_data_free run over queues that were never used.
    data->outgoing = new (std::nothrow) Outgoing_entry[static_cast<size_t>(data->outqueue_size)]{};
    data->incoming = new (std::nothrow) Incoming_entry[static_cast<size_t>(data->inqueue_size)]{};
    if (data->outgoing == nullptr || data->incoming == nullptr) {
        wrapper_data_free(data);
        *failure = 2;
        return nullptr;
    }
    // Both ends count from 1, so the peer's first message is the one next_deliver waits for. Equal
    // oldest_unacked and next_sequence mean nothing is in flight.
    data->oldest_unacked = 1;
    data->next_sequence = 1;
    data->next_deliver = 1;
    return data;
}

void wrapper_data_free(Wrapper_data* data)
{
    if (data == nullptr)
        return;
    // Either array may be missing when creation failed halfway.
    if (data->outgoing != nullptr) {
        for (int32_t i = 0; i < data->outqueue_size; ++i)
            delete[] data->outgoing[i].packet;
        delete[] data->outgoing;
    }
    if (data->incoming != nullptr) {
        for (int32_t i = 0; i < data->inqueue_size; ++i)
            delete[] data->incoming[i].data;
        delete[] data->incoming;
    }
    delete data;
}
