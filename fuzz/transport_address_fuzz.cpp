// Address texts from outside (targets typed by a user, texts in replies):
// joining and matching stay in bounds and the joined text always fits.
#include <cstring>
#include <string>

#include "fuzz/transport_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace fuzz_support;
    start_transport();
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t cut = input.find('\n');
    const std::string first = input.substr(0, cut).c_str();
    const std::string second =
        cut == std::string::npos ? "" : std::string(input.substr(cut + 1).c_str());
    char joined[ADDRESS_SIZE];
    if (address_with_port(first.c_str(), second.c_str(), joined) == 0 &&
        std::strlen(joined) >= ADDRESS_SIZE)
        __builtin_trap();
    address_matches_target(first.c_str(), second.c_str());
    static Channel* channel = channel_open(DRIVER_LOCAL_HOST, nullptr);
    channel_set_target(channel, first.c_str());
    if (channel_target_with_port(channel, second.c_str(), joined) == 0 &&
        std::strlen(joined) >= ADDRESS_SIZE)
        __builtin_trap();
    if (Channel* opened = channel_open(DRIVER_LOCAL_HOST, first.c_str()))
        channel_close(opened);
    return 0;
}
