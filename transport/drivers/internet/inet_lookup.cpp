#include "transport/drivers/internet/inet_lookup.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

int inet_lookup_timeout_ms = 5000;

namespace {

Inet_lookup current_lookup = inet_system_lookup;

// Shared by the caller and the thread that looks up; whichever ends last
// frees it, so a caller that gave up leaves nothing dangling.
struct Lookup_job {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    int result = -1;
    uint32_t address = 0;
    std::string name;
};

void run_lookup(Inet_lookup blocking, const std::shared_ptr<Lookup_job>& job)
{
    uint32_t address = 0;
    const int result = blocking(job->name.c_str(), &address);
    std::lock_guard<std::mutex> lock(job->mutex);
    job->result = result;
    job->address = address;
    job->done = true;
    job->finished.notify_all();
}

int getaddrinfo_lookup(const char* name, uint32_t* address)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* answer = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &answer) != 0)
        return -1;
    int result = -1;
    for (addrinfo* a = answer; a; a = a->ai_next)
        if (a->ai_family == AF_INET && a->ai_addrlen >= sizeof(sockaddr_in)) {
            *address = reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr.s_addr;
            result = 0;
            break;
        }
    freeaddrinfo(answer);
    return result;
}

}  // namespace

int inet_lookup_bounded(Inet_lookup blocking, const char* name, uint32_t* address, int timeout_ms)
{
    std::shared_ptr<Lookup_job> job;
    try {
        job = std::make_shared<Lookup_job>();
        job->name = name;
        // On a thread: getaddrinfo has no time limit; a caller that gives up leaves it behind.
        std::thread(run_lookup, blocking, job).detach();
    } catch (...) {
        return -1;
    }
    std::unique_lock<std::mutex> lock(job->mutex);
    if (!job->finished.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                                [&] { return job->done; }))
        return -1;
    if (job->result == 0)
        *address = job->address;
    return job->result;
}

int inet_system_lookup(const char* name, uint32_t* address)
{
    return inet_lookup_bounded(getaddrinfo_lookup, name, address, inet_lookup_timeout_ms);
}

int inet_lookup_name(const char* name, uint32_t* address) { return current_lookup(name, address); }

Inet_lookup inet_set_lookup(Inet_lookup lookup)
{
    Inet_lookup old = current_lookup;
    current_lookup = lookup ? lookup : inet_system_lookup;
    return old;
}
