// Any configuration file is read without fault, and every setting it
// leaves is one the transport can work with.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "fuzz/transport_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace fuzz_support;
    start_transport();
    // What a file does not use is told for each of its lines (bad values
    // and unknown keys): each report is one line the console can show.
    config_report = [](const std::string& line) {
        for (const char c : line)
            if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F)
                __builtin_trap();
    };
    static const std::string path =
        "/tmp/corvane-fuzz-" + std::to_string(getpid()) + "-transport.cfg";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    transport_config_load(path.c_str());
    for (Driver_node* node = driver_registry; node != nullptr; node = node->next) {
        const Conn_config config = conn_config_of(node->driver);
        const bool power_of_two = (config.outqueue_size & (config.outqueue_size - 1)) == 0 &&
                                  (config.inqueue_size & (config.inqueue_size - 1)) == 0;
        if (!power_of_two || config.outqueue_size < 2 || config.outqueue_size > MAX_QUEUE_SIZE ||
            config.inqueue_size < 1 || config.inqueue_size > MAX_QUEUE_SIZE ||
            config.resend_rate <= 0)
            __builtin_trap();
    }
    // A conn opened with those settings works.
    Conn* conn = conn_open(DRIVER_LOCAL_HOST, nullptr);
    conn_close(conn);
    for (Driver_node* node = driver_registry; node != nullptr; node = node->next) {
        delete node->driver->conn_config;
        node->driver->conn_config = nullptr;
    }
    std::remove(path.c_str());
    return 0;
}
