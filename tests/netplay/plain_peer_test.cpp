// The game's copies against a copy that follows the wire rules and nothing
// more (plain_peer), which closes its conns as soon as it leaves or hears
// that the other side has, and never answers a goodbye.  Over the Internet
// driver on loopback, in each role and at each ending: the game's copy
// leaves on time, whichever acknowledgement the peer loses, says nothing of
// a peer that "has not answered", and every frame both ran is the same world.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"
#include "transport/internet_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto GIVE_UP = std::chrono::seconds(90);  // far beyond a loaded machine
// A lost acknowledgement costs the game's copy 1.75 s; the old waits were
// 3 s and 20 s.
constexpr double MOST_SECONDS_LEAVING = 2.6;

std::string program(const std::string& name) { return std::string(PROGRAMS_DIR) + "/" + name; }

struct Process {
    pid_t pid = -1;
    int code = -1;
};

// Runs a program in `dir` with "0\n" on its input (the driver question) and
// its output and errors in files there.
Process start(const std::string& dir, const std::vector<std::string>& args)
{
    int input[2];
    if (pipe(input) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0)
            _exit(120);
        dup2(input[0], 0);
        close(input[1]);
        const int out = open("out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open("err", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(err, 2);
        // The copies end with their world still held, as the game does.
        setenv("ASAN_OPTIONS", "detect_leaks=0", 0);
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(121);
    }
    close(input[0]);
    const ssize_t written = write(input[1], "0\n", 2);
    (void)written;
    close(input[1]);
    return {pid, -1};
}

bool finished(Process& p)
{
    if (p.code >= 0)
        return true;
    int status = 0;
    if (waitpid(p.pid, &status, WNOHANG) != p.pid)
        return false;
    p.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return true;
}

void stop(Process& p)
{
    if (p.pid > 0 && p.code < 0) {
        kill(p.pid, SIGKILL);
        waitpid(p.pid, nullptr, 0);
    }
}

std::string text_of(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> lines_of(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// "left in S seconds", or a negative number when it is missing.
double leaving_seconds(const std::string& out)
{
    const std::size_t at = out.find("left in ");
    return at == std::string::npos ? -1 : std::stod(out.substr(at + 8));
}

struct Ending {
    const char* name;
    bool peer_serves;
    std::vector<std::string> peer;  // the plain peer's options
    std::vector<std::string> ours;  // the game copy's
};

void PrintTo(const Ending& e, std::ostream* out) { *out << e.name; }

class Plain_peer : public testing::TestWithParam<Ending> {};

TEST_P(Plain_peer, OurCopyLeavesOnTimeAndEveryCommonFrameAgrees)
{
    const Ending& e = GetParam();
    Temp_dir dir;
    const std::string ours_dir = dir.path("ours"), peer_dir = dir.path("peer");
    std::filesystem::create_directories(ours_dir);
    std::filesystem::create_directories(peer_dir);
    const int port = free_udp_port();
    for (const std::string& d : {ours_dir, peer_dir})
        std::ofstream(d + "/transport.cfg")
            << "[internet]\nport = " << port << "\n[ipx]\ndisable = yes\n";
    const std::string server_args = "-S", client_args = "-A127.0.0.1:" + std::to_string(port);

    // A known seed: the frames each row loses on follow from it.
    std::vector<std::string> peer_args = {
        program("plain_peer"), "--seed", "1", "--hashes", "hashes", "-m"};
    peer_args.push_back(e.peer_serves ? server_args : "-C");
    if (e.peer_serves) {
        peer_args.push_back("-R1");
        peer_args.push_back("-O");
    } else {
        peer_args.push_back(client_args);
    }
    peer_args.insert(peer_args.end(), e.peer.begin(), e.peer.end());
    std::vector<std::string> our_args = {program("net_game"), "--seed", "1",
                                         "--hashes",          "hashes", "-m"};
    our_args.push_back(e.peer_serves ? "-C" : server_args);
    our_args.push_back(e.peer_serves ? client_args : "-R1");
    if (!e.peer_serves)
        our_args.push_back("-O");
    our_args.insert(our_args.end(), e.ours.begin(), e.ours.end());

    // The server first; a client's requests are resent until it answers.
    Process server =
        start(e.peer_serves ? peer_dir : ours_dir, e.peer_serves ? peer_args : our_args);
    Process client =
        start(e.peer_serves ? ours_dir : peer_dir, e.peer_serves ? our_args : peer_args);
    const auto deadline = Clock::now() + GIVE_UP;
    for (;;) {
        const bool server_done = finished(server);
        const bool client_done = finished(client);
        if ((server_done && client_done) || Clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    stop(server);
    stop(client);
    const Process& ours = e.peer_serves ? client : server;
    const Process& peer = e.peer_serves ? server : client;

    const std::string our_out = text_of(ours_dir + "/out"), our_err = text_of(ours_dir + "/err");
    ASSERT_EQ(ours.code, 0) << our_out << our_err;
    ASSERT_EQ(peer.code, 0) << text_of(peer_dir + "/err");
    // The row's datagram was really lost.
    const bool loses = std::any_of(e.peer.begin(), e.peer.end(),
                                   [](const std::string& a) { return a.rfind("--lose", 0) == 0; });
    EXPECT_EQ(text_of(peer_dir + "/out").find("lost ") != std::string::npos, loses);
    const double leaving = leaving_seconds(our_out);
    EXPECT_GE(leaving, 0) << our_out;
    EXPECT_LT(leaving, MOST_SECONDS_LEAVING) << our_out;
    EXPECT_EQ(our_err.find("has not answered"), std::string::npos) << our_err;

    const std::vector<std::string> a = lines_of(ours_dir + "/hashes"),
                                   b = lines_of(peer_dir + "/hashes");
    const std::size_t common = std::min(a.size(), b.size());
    EXPECT_GT(common, 50u);
    for (std::size_t f = 0; f < common; ++f)
        ASSERT_EQ(a[f], b[f]) << "frame " << f;
}

// With -O the server is player 0 and the client player 1.  Which copy
// leaves first follows from the quits (the world decides when a plane that
// quit is done): a client quitting on frame 40 leaves after frame 60, a
// server quitting on frame 40 under a later client after frame 99.  Frames
// run back to back, so the copy left behind ends a few milliseconds later.
const Ending endings[] = {
    {"PeerClientLeavesJustBeforeOurServer", false, {"--quit-at", "40"}, {"--quit-at", "100"}},
    {"PeerClientLeavesItsLastRelayUnacknowledged",
     false,
     {"--quit-at", "40", "--lose-ack-at", "60"},
     {"--quit-at", "100"}},
    {"OurServerLeaves", false, {"--quit-at", "100"}, {"--quit-at", "40"}},
    {"OurServerLeavesItsFarewellUnacknowledged",
     false,
     {"--quit-at", "100", "--lose-goodbye-ack"},
     {"--quit-at", "40"}},
    {"PeerServerLeavesJustBeforeOurClient", true, {"--quit-at", "40"}, {"--quit-at", "100"}},
    {"PeerServerLeavesOurLastWordUnacknowledged",
     true,
     {"--quit-at", "40", "--lose-ack-at", "99"},
     {"--quit-at", "100"}},
    {"OurClientLeaves", true, {"--quit-at", "100"}, {"--quit-at", "40"}},
    {"OurClientLeavesItsGoodbyeUnacknowledged",
     true,
     {"--quit-at", "100", "--lose-goodbye-ack"},
     {"--quit-at", "40"}},
    {"OurClientLeavesItsLastWordUnacknowledged",
     true,
     {"--quit-at", "100", "--lose-ack-at", "60"},
     {"--quit-at", "40"}},
};

INSTANTIATE_TEST_SUITE_P(Endings, Plain_peer, testing::ValuesIn(endings),
                         [](const testing::TestParamInfo<Ending>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
