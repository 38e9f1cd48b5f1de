#include "transport/drivers/internet/inet_prepare.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include <arpa/inet.h>

#include "transport/driver.h"
#include "transport/drivers/internet/inet_address.h"
#include "transport/drivers/internet/inet_lookup.h"

namespace {

// The result text, or an empty one when the name cannot be looked up.
bool resolve(const std::string& text, std::string* result)
{
    size_t start = 0;
    while (start < text.size() && !std::isalnum(static_cast<unsigned char>(text[start])))
        ++start;
    if (start == text.size() || std::isdigit(static_cast<unsigned char>(text[start]))) {
        *result = text;
        return true;
    }
    const size_t colon = text.find(':', start);
    const std::string name = text.substr(start, colon == std::string::npos ? colon : colon - start);
    uint32_t address = 0;
    if (inet_lookup_name(name.c_str(), &address) != 0)
        return false;
    char dotted[INET_ADDRSTRLEN];
    in_addr a{address};
    inet_ntop(AF_INET, &a, dotted, sizeof dotted);
    *result = text.substr(0, start) + dotted;
    if (colon != std::string::npos)
        *result += text.substr(colon);
    return true;
}

void run(Address_request* request, std::string text)
{
    std::string result;
    const bool ok = resolve(text, &result);
    if (ok)
        std::snprintf(request->result, ADDRESS_SIZE, "%s", result.c_str());
    __atomic_store_n(&request->status, ok ? 1 : -1, __ATOMIC_RELEASE);
}

}  // namespace

int inet_prepare_address(Address_request* request)
{
    if (!request || !request->address || !request->result)
        return -1;
    __atomic_store_n(&request->status, 0, __ATOMIC_RELEASE);
    try {
        std::string text(request->address, strnlen(request->address, INET_TEXT_MAX));
        std::thread(run, request, std::move(text)).detach();
    } catch (...) {
        return -1;
    }
    return 0;
}

int inet_poll_prepare_address(Address_request* request)
{
    return __atomic_load_n(&request->status, __ATOMIC_ACQUIRE);
}
