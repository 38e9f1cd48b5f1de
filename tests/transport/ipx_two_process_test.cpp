// Copies of the program in processes of their own, talking over the IPX
// segment through conns.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <string>
#include <thread>
#include <vector>

#include "transport/support/held_port.h"

// POSIX leaves this declaration to the program. It is handed to posix_spawn so that a peer
// inherits the environment of the test.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Looks for ipx_peer beside the running test: /build/tests/all gives /build/tests/ipx_peer. The
// full path matters because posix_spawn does not search PATH.
std::string peer_program()
{
    char path[PATH_MAX];
    // readlink writes no terminating zero, so the string is built from the returned length.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return "ipx_peer";
    std::string self(path, length);
    return self.substr(0, self.rfind('/') + 1) + "ipx_peer";
}

// A started peer: its process and the pipe of its standard output.
class Peer {
public:
    // On failure pid stays or becomes -1, which started() reports; the constructor itself signals
    // nothing.
    explicit Peer(const std::vector<std::string>& arguments)
    {
        int pipe_ends[2];
        if (pipe(pipe_ends) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // These actions run in the child, in this order, before the program starts: its output
        // goes to the pipe and the reading end is closed.
        posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
        const std::string program = peer_program();
        // The pointers refer to program and to the caller's strings, both of which live until
        // posix_spawn has returned.
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        // The parent must give up its writing end, or reading would never see the end of output
        // after the child exits.
        close(pipe_ends[1]);
        output = pipe_ends[0];
    }

    ~Peer()
    {
        // A process already collected by wait_exit must not be signalled, since its pid may belong
        // to another by now.
        if (pid > 0 && !finished) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        if (output >= 0)
            close(output);
    }

    // The next line of output; empty after `seconds` or at its end.
    std::string line(int seconds = 60)
    {
        const auto give_up = Clock::now() + std::chrono::seconds(seconds);
        while (true) {
            const size_t end = pending.find('\n');
            if (end != std::string::npos) {
                std::string text = pending.substr(0, end);
                pending.erase(0, end + 1);
                return text;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(give_up - Clock::now());
            if (left.count() <= 0 || output < 0)
                return {};
            pollfd readable{output, POLLIN, 0};
            if (poll(&readable, 1, int(left.count())) <= 0)
                return {};
            char buffer[256];
            const ssize_t got = read(output, buffer, sizeof buffer);
            if (got <= 0)
                return {};
            pending.append(buffer, got);
        }
    }

    // The exit status, or -1 when it does not end within `seconds`.
    int wait_exit(int seconds = 60)
    {
        const auto give_up = Clock::now() + std::chrono::seconds(seconds);
        while (Clock::now() < give_up) {
            int status = 0;
            // waitpid has no time limit of its own, so it is polled without blocking. Death by a
            // signal is reported as 128.
            if (waitpid(pid, &status, WNOHANG) == pid) {
                finished = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // The process is still running and finished is still false, so the destructor will end it.
        return -1;
    }

    // Tests assert this before wait_exit, because waitpid takes a pid of -1 to mean any child.
    bool started() const { return pid > 0; }

private:
    pid_t pid = -1;
    int output = -1;
    bool finished = false;
    std::string pending;
};

// Strips an expected prefix. "node 020000000001" gives the node alone, while "failed listen" gives
// "(failed listen)", so the reason shows up in the assertion.
std::string after(const std::string& prefix, const std::string& line)
{
    return line.rfind(prefix, 0) == 0 ? line.substr(prefix.size()) : "(" + line + ")";
}

class IpxTwoProcesses : public testing::Test {
protected:
    // Starts the server; answers its node, or an empty text.
    std::string start_server()
    {
        server = std::make_unique<Peer>(std::vector<std::string>{"server", udp_port});
        if (!server->started())
            return {};
        // The server prints its node only after it has begun to listen, so waiting for this line
        // lets clients start without a race.
        const std::string node = after("node ", server->line());
        // Six node bytes make 12 hex digits; other lengths count as a failed start.
        return node.size() == 12 ? node : std::string();
    }

    // Runs one client to the end: its peer address, or why it failed.
    static std::string peer_of(Peer& client) { return after("peer ", client.line()); }

    const std::string udp_port = std::to_string(free_udp_port());
    std::unique_ptr<Peer> server;
};

TEST_F(IpxTwoProcesses, AClientTalksToTheServersNode)
{
    const std::string node = start_server();
    ASSERT_FALSE(node.empty());
    Peer client({"client", udp_port, "00000000/" + node + ":1", "alpha", "40"});
    ASSERT_TRUE(client.started());
    const std::string peer = peer_of(client);
    // The port after the colon is left open here, because the server side chooses it.
    EXPECT_EQ(peer.rfind("00000000/" + node + ":", 0), 0u) << peer;
    EXPECT_NE(peer, "00000000/" + node + ":1");  // the channel made for this client
    EXPECT_EQ(client.line(), "done");
    EXPECT_EQ(client.wait_exit(), 0);
}

TEST_F(IpxTwoProcesses, ClientsThroughTheBroadcastNodeEachGetTheirOwnTraffic)
{
    const std::string node = start_server();
    ASSERT_FALSE(node.empty());
    // Both clients' channels get the same transport port on their own nodes.
    Peer first({"client", udp_port, "00000000/FFFFFFFFFFFF:1", "first", "60"});
    // The target "*" is another way to reach the broadcast node. Both clients are started before
    // either is read, so they run side by side.
    Peer second({"client", udp_port, "00000000/*", "second", "60"});
    ASSERT_TRUE(first.started());
    ASSERT_TRUE(second.started());
    const std::string first_peer = peer_of(first);
    const std::string second_peer = peer_of(second);
    // After the reply each targets the node that answered, not everyone.
    EXPECT_EQ(first_peer.rfind("00000000/" + node + ":", 0), 0u) << first_peer;
    EXPECT_EQ(second_peer.rfind("00000000/" + node + ":", 0), 0u) << second_peer;
    EXPECT_NE(first_peer, second_peer);
    // Names are part of the messages, so an echo delivered to the wrong client would make it print
    // "wrong" instead of "done".
    EXPECT_EQ(first.line(), "done");
    EXPECT_EQ(second.line(), "done");
    EXPECT_EQ(first.wait_exit(), 0);
    EXPECT_EQ(second.wait_exit(), 0);
}

}  // namespace
