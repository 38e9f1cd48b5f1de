// Two real processes on loopback: one listens, one connects, and each sends
// the other a run of messages through its conn, directly or through a proxy
// that spoils the datagrams on the way. Every message must arrive exactly
// once and in order, and nothing may be left unacknowledged.
#include "internet_fixture.h"
#include "internet_proxy.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <ostream>
#include <string>

namespace {

constexpr int MESSAGES = 150;
constexpr auto GIVE_UP = std::chrono::seconds(120);  // far beyond a loaded machine

enum Exit_code { DONE = 0, NO_CONN = 2, WRONG_MESSAGE = 3, TIMED_OUT = 4, SECOND_CONN = 5 };

// Message i of one side: its number, then a length that varies with it.
std::string message(char side, int i)
{
    std::string m = std::string(1, side) + std::to_string(i) + ":";
    m.append(size_t(i * 37 % 300), char('a' + i % 26));
    return m;
}

bool past(std::chrono::steady_clock::time_point deadline)
{
    return std::chrono::steady_clock::now() > deadline;
}

bool readable(int fd)
{
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, 0) > 0;
}

// Sends this side's messages, checks the other side's, says when both are
// complete, and goes on pumping (so late acks still get answered) until told
// to stop. The server side also goes on listening: a client whose connect
// reply was lost asks again and must get the reply again, but never a
// second conn.
int exchange(Conn* conn, Conn* listener, char mine, char theirs, int report, int stop)
{
    const auto deadline = std::chrono::steady_clock::now() + GIVE_UP;
    int sent = 0, received = 0;
    bool reported = false;
    char buffer[PUMP_BUFFER_SIZE];
    while (!readable(stop)) {
        if (past(deadline))
            return TIMED_OUT;
        if (listener && conn_poll_listen(listener))
            return SECOND_CONN;
        if (sent < MESSAGES) {
            const std::string m = message(mine, sent + 1);
            if (conn_send(conn, m.data(), int32_t(m.size())) == 0)
                ++sent;
        }
        int length;
        while ((length = conn_receive(conn, buffer, sizeof buffer)) > 0) {
            if (received >= MESSAGES ||
                std::string(buffer, size_t(length)) != message(theirs, received + 1))
                return WRONG_MESSAGE;
            ++received;
        }
        int32_t incoming = 0, outgoing = 0;
        conn_stats(conn, &incoming, &outgoing);
        if (!reported && sent == MESSAGES && received == MESSAGES && outgoing == 0 &&
            incoming == 0) {
            reported = write(report, "D", 1) == 1;
        }
        usleep(500);
    }
    return reported ? DONE : TIMED_OUT;
}

int run_listener(int port, int report, int stop)
{
    transport_init();
    Conn* listener = conn_open(DRIVER_WINSOCK_WIN, ("-127.0.0.1:" + std::to_string(port)).c_str());
    if (!listener || conn_listen(listener) != 0)
        return NO_CONN;
    const auto deadline = std::chrono::steady_clock::now() + GIVE_UP;
    Conn* accepted = nullptr;
    while (!(accepted = conn_poll_listen(listener))) {
        if (past(deadline))
            return NO_CONN;
        usleep(1000);
    }
    return exchange(accepted, listener, 'S', 'C', report, stop);
}

int run_connector(int port, int report, int stop)
{
    transport_init();
    Conn* conn = conn_open(DRIVER_WINSOCK_WIN, nullptr);
    if (!conn || conn_connect(conn, ("127.0.0.1:" + std::to_string(port)).c_str()) != 0)
        return NO_CONN;
    const auto deadline = std::chrono::steady_clock::now() + GIVE_UP;
    while (conn_poll_connect(conn) != 1) {
        if (past(deadline))
            return NO_CONN;
        usleep(1000);
    }
    return exchange(conn, nullptr, 'C', 'S', report, stop);
}

struct Child {
    pid_t pid = -1;
    int report = -1;  // the child says 'D' here when it has everything
    int stop = -1;    // closing this tells the child to end
    bool done = false;
};

Child start(int (*role)(int, int, int), int port)
{
    int report[2], stop[2];
    if (pipe(report) != 0 || pipe(stop) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(report[0]);
        close(stop[1]);
        _exit(role(port, report[1], stop[0]));
    }
    close(report[1]);
    close(stop[0]);
    fcntl(report[0], F_SETFL, O_NONBLOCK);
    return {pid, report[0], stop[1], false};
}

// The child's exit code, waited for boundedly; a child that will not end is
// killed and counted as timed out.
int finish(Child& child)
{
    close(child.stop);
    for (int i = 0; i < 2000; ++i) {
        int status = 0;
        if (waitpid(child.pid, &status, WNOHANG) == child.pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        usleep(10000);
    }
    kill(child.pid, SIGKILL);
    waitpid(child.pid, nullptr, 0);
    close(child.report);
    return TIMED_OUT;
}

void note_done(Child& child)
{
    char c;
    if (!child.done && read(child.report, &c, 1) == 1)
        child.done = true;
}

struct Process_case {
    Network_conditions conditions;
    bool through_proxy;
};

void PrintTo(const Process_case& c, std::ostream* out) { *out << c.conditions.name; }

class Internet_processes : public testing::TestWithParam<Process_case> {};

TEST_P(Internet_processes, ExchangeEveryMessageOnceAndInOrder)
{
    const Process_case& c = GetParam();
    Held_port held;
    const int server_port = held.number();
    std::unique_ptr<Lossy_proxy> proxy;
    if (c.through_proxy)
        proxy = std::make_unique<Lossy_proxy>(c.conditions, server_port, 1234u);
    held.hand_over();
    Child server = start(run_listener, server_port);
    ASSERT_GT(server.pid, 0);
    Child client = start(run_connector, proxy ? proxy->front_port() : server_port);
    ASSERT_GT(client.pid, 0);

    const auto deadline = std::chrono::steady_clock::now() + GIVE_UP;
    while (!(server.done && client.done) && !past(deadline)) {
        if (proxy)
            proxy->step(2);
        else
            usleep(2000);
        note_done(server);
        note_done(client);
    }
    // Both complete: both may stop; anything still on the way is surplus.
    EXPECT_EQ(finish(client), DONE);
    EXPECT_EQ(finish(server), DONE);
    if (proxy) {
        EXPECT_GT(proxy->forwarded(), 2 * MESSAGES);
    }
}

const Process_case process_cases[] = {
    {{"direct"}, false},
    {{"clean"}, true},
    {{"loss5", 0.05}, true},
    {{"loss20", 0.20}, true},
    {{"duplicates25", 0, 0.25}, true},
    {{"reordering", 0, 0, 0.3}, true},
    {{"delay100ms", 0, 0, 0, 100}, true},
    {{"lostreply", 0, 0, 0, 0, 1}, true},
    {{"everything", 0.20, 0.25, 0.3, 100}, true},
};

INSTANTIATE_TEST_SUITE_P(Loopback, Internet_processes, testing::ValuesIn(process_cases),
                         [](const testing::TestParamInfo<Process_case>& info) {
                             return std::string(info.param.conditions.name);
                         });

}  // namespace
