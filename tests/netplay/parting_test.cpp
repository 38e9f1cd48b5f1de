// How a network game ends, played by two processes, a server and its
// client, over the Internet driver on loopback through the spoiling driver:
// the copy that leaves loses everything it sends for a while, first from its
// last frame on and again as it says goodbye.  Every frame both copies ran is
// still the same world, the copy left behind sees the other leave on the
// frame it left, and no copy waits out a time-out.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <sstream>
#include <string>

#include "netplay/exchange.h"
#include "netplay/exchange_words.h"
#include "netplay/network_setup.h"
#include "netplay/peer_wait.h"
#include "netplay/session.h"
#include "transport/internet_fixture.h"
#include "transport/support/lossy_driver.h"
#include "world/control_word.h"
#include "world/world_fixture.h"

namespace {

constexpr auto GIVE_UP = std::chrono::seconds(150);  // far beyond a loaded machine

struct Copy_plan {
    int frames;  // then it leaves
    bool loses_last_words;
    int stops_at = -1;  // stops itself (SIGSTOP) before this frame
};

struct Parting_case {
    const char* name;
    Copy_plan server;
    Copy_plan client;
    long peer_wait_ms = 20000;
    // What the client says, from its start: a client left alone says why.
    const char* client_says = "";
};

// Longer than a conn used to be given for its last acknowledgements.
constexpr uint32_t LOST_MS = 1500;

unsigned word_of(int player, int frame)
{
    if (frame < 10)
        return CTL_THROTTLE_UP;
    if (frame < 16)
        return CTL_PULL_UP;
    return (frame + 7 * player) % 20 == 0 ? CTL_FIRE : 0u;
}

bool peer_gone(bool server) { return server ? client_conns.empty() : server_conn == nullptr; }

Conn* connect_copy(bool server, int32_t driver, int port)
{
    const auto deadline = std::chrono::steady_clock::now() + GIVE_UP;
    const std::string address = "127.0.0.1:" + std::to_string(port);
    if (server) {
        Conn* listener = conn_open(driver, ("-" + address).c_str());
        if (!listener || conn_listen(listener) != 0)
            return nullptr;
        Conn* accepted = nullptr;
        while (!(accepted = conn_poll_listen(listener)) &&
               std::chrono::steady_clock::now() < deadline)
            usleep(1000);
        // Its reply may be lost: it is answered until the first word comes.
        while (accepted && conn_query(accepted) == 0 && std::chrono::steady_clock::now() < deadline)
            conn_poll_listen(listener);
        conn_close(listener);
        return accepted;
    }
    Conn* conn = conn_open(driver, nullptr);
    if (!conn || conn_connect(conn, address.c_str()) != 0)
        return nullptr;
    while (conn_poll_connect(conn) == 0 && std::chrono::steady_clock::now() < deadline)
        usleep(1000);
    return conn_poll_connect(conn) == 1 ? conn : nullptr;
}

// One copy, in a child process: prints "frame hash" per frame and "gone F"
// for the first frame on which the other copy was no longer there.
int play_copy(bool server, const Copy_plan& plan, int port, FILE* out)
{
    transport_init();
    if (!driver_init(DRIVER_WINSOCK_WIN))
        return 2;
    const int32_t driver = lossy_driver::install(DRIVER_WINSOCK_WIN, {}, server ? 1 : 2);
    Conn* conn = connect_copy(server, driver, port);
    if (!conn)
        return 3;
    serving = server;
    local_player = server ? 0 : 1;
    client_count = 1;
    if (server) {
        client_conns = {conn};
        conn_players[conn] = 1;
    } else {
        server_conn = conn;
    }
    connect_exchange();
    std::vector<unsigned> script;
    for (int f = 0; f < plan.frames; ++f)
        script.push_back(word_of(local_player, f));
    World_rules rules;
    rules.mode = MODE_NETWORK;
    World_driver world(rules, script);
    int gone_at = -1;
    for (int f = 0; f < plan.frames; ++f) {
        if (f == plan.stops_at)
            raise(SIGSTOP);
        if (plan.loses_last_words && f == plan.frames - 1)
            lossy_driver::lose_sends_for(LOST_MS);
        const uint64_t hash = world.step();
        std::fprintf(out, "%d %llx\n", f, static_cast<unsigned long long>(hash));
        if (gone_at < 0 && peer_gone(server))
            gone_at = f;
    }
    std::fprintf(out, "gone %d\n", gone_at);
    std::fflush(out);
    if (plan.loses_last_words)
        lossy_driver::lose_sends_for(LOST_MS);
    network_shutdown();
    return 0;
}

struct Child {
    pid_t pid = -1;
    int out = -1, err = -1;
    std::string out_text, err_text;
    int code = -1;
    bool stopped = false;
};

Child start(bool server, const Copy_plan& plan, int port, long peer_wait)
{
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(out[0]);
        close(err[0]);
        dup2(err[1], 2);
        peer_wait_ms = peer_wait;
        FILE* file = fdopen(out[1], "w");
        _exit(file ? play_copy(server, plan, port, file) : 4);
    }
    close(out[1]);
    close(err[1]);
    fcntl(out[0], F_SETFL, O_NONBLOCK);
    fcntl(err[0], F_SETFL, O_NONBLOCK);
    Child child;
    child.pid = pid;
    child.out = out[0];
    child.err = err[0];
    return child;
}

void read_from(int fd, std::string& text)
{
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
}

// Follows a child: its output, whether it stopped itself, its exit code.
bool follow(Child& child)
{
    read_from(child.out, child.out_text);
    read_from(child.err, child.err_text);
    if (child.code >= 0)
        return true;
    int status = 0;
    if (waitpid(child.pid, &status, WNOHANG | WUNTRACED) != child.pid)
        return false;
    if (WIFSTOPPED(status)) {
        child.stopped = true;
        return false;
    }
    child.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    read_from(child.out, child.out_text);
    read_from(child.err, child.err_text);
    return true;
}

void end(Child& child)
{
    if (child.code < 0) {
        kill(child.pid, SIGKILL);
        waitpid(child.pid, nullptr, 0);
    }
    close(child.out);
    close(child.err);
}

struct Played {
    std::map<int, std::string> hashes;
    int gone_at = -1;
};

Played played(const std::string& text)
{
    Played p;
    std::istringstream in(text);
    std::string first, second;
    while (in >> first >> second) {
        if (first == "gone")
            p.gone_at = std::stoi(second);
        else
            p.hashes[std::stoi(first)] = second;
    }
    return p;
}

void PrintTo(const Parting_case& c, std::ostream* out) { *out << c.name; }

class Parting : public testing::TestWithParam<Parting_case> {};

TEST_P(Parting, EveryCommonFrameAgreesAndNobodyWaitsOutATimeOut)
{
    const Parting_case& c = GetParam();
    const int port = free_udp_port();
    Child server = start(true, c.server, port, c.peer_wait_ms);
    Child client = start(false, c.client, port, c.peer_wait_ms);
    ASSERT_GT(server.pid, 0);
    ASSERT_GT(client.pid, 0);
    const auto deadline = std::chrono::steady_clock::now() + GIVE_UP;
    bool server_done = false, client_done = false;
    while (!(server_done && client_done) && std::chrono::steady_clock::now() < deadline) {
        server_done = follow(server);
        client_done = follow(client);
        // A stopped client wakes once the server has played on without it.
        if (client.stopped && server_done) {
            client.stopped = false;
            kill(client.pid, SIGCONT);
        }
        usleep(2000);
    }
    end(server);
    end(client);
    ASSERT_EQ(server.code, 0) << server.err_text;
    ASSERT_EQ(client.code, 0) << client.err_text;

    const Played s = played(server.out_text), k = played(client.out_text);
    const int last_together = std::min(c.server.frames, c.client.frames) - 1;
    const int stop = c.client.stops_at;
    for (int f = 0; f <= (stop >= 0 ? stop - 1 : last_together); ++f)
        EXPECT_EQ(s.hashes.at(f), k.hashes.at(f)) << "frame " << f;
    // The one that stays sees the other leave on the frame after its last.
    const int leaves = stop >= 0 ? stop : last_together + 1;
    if (c.server.frames > leaves) {
        EXPECT_EQ(s.gone_at, leaves);
    }
    if (c.client.frames > leaves) {
        EXPECT_EQ(k.gone_at, leaves);
    }
    // A copy that gave the other up says so: only the stopped client is.
    EXPECT_EQ(server.err_text.find("has not answered") != std::string::npos, stop >= 0)
        << server.err_text;
    EXPECT_EQ(client.err_text.substr(0, std::strlen(c.client_says)), c.client_says)
        << client.err_text;
    EXPECT_EQ(std::count(client.err_text.begin(), client.err_text.end(), '\n'),
              *c.client_says ? 1 : 0)
        << client.err_text;
}

const Parting_case parting_cases[] = {
    {"ServerLeaves",
     {30, true},
     {40, false},
     20000,
     "The server has left the game; playing on alone\n"},
    {"ClientLeaves", {40, false}, {30, true}},
    {"BothLeaveTogether", {30, true}, {30, true}},
    // Stopped past the server's wait for it: when it runs again it is
    // told at once that it is out, on the frame the server dropped it.
    {"AStoppedClientIsPutOut",
     {30, false},
     {40, false, 10},
     300,
     "The server has given this copy up after "},
};

INSTANTIATE_TEST_SUITE_P(Copies, Parting, testing::ValuesIn(parting_cases),
                         [](const testing::TestParamInfo<Parting_case>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
