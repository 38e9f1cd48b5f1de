"""Stops copies of the game from outside at every wait of the network set-up
and of the exchange: each must end by the signal (or, for the close button,
with 0) at once, never after the wait's own time-out, and show no error.

Run by net_stop_test.sh with GAME, NET_GAME, WORK and DISPLAY set; signals
go to copies started from here, since a script's background job would be
started with SIGINT ignored."""
import os
import random
import signal
import socket
import subprocess
import sys
import time

GAME = os.environ["GAME"]
NET_GAME = os.environ["NET_GAME"]
WORK = os.environ["WORK"]
CLOSE_WINDOW = os.path.join(os.path.dirname(GAME), "close_window")
PLAIN_PEER = os.path.join(os.path.dirname(GAME), "plain_peer")
# Far below every wait that used to hold the copy (15 s to connect, 20 s and
# 50 s in the exchange, for ever at the console), with room for a loaded
# machine; the copies themselves end within a second.
BOUND = 8.0
STOP_SIGNALS = (signal.SIGINT, signal.SIGTERM, signal.SIGHUP)


COPIES = []


def fail(text):
    print("FAIL: " + text, file=sys.stderr)
    for copy in COPIES:
        print("--- %s (exit %s):\n%s\n%s" % (copy.name, copy.process.poll(), copy.output()[-400:],
                                           copy.errors()[-400:]), file=sys.stderr)
        copy.kill()
    sys.exit(1)


HELD_PORTS = {}


def free_port():
    """A port held bound until a server copy takes it, so that no other test
    picks it meanwhile; one never taken stands for a port where nobody answers.
    Chosen as net_lib.sh's hold_port chooses."""
    for _ in range(1000):
        port = random.randint(10000, 24700)
        s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        try:
            s.bind(("0.0.0.0", port))
        except OSError:
            s.close()
            continue
        HELD_PORTS[port] = s
        return port
    fail("no port could be held")


def release_port(port):
    held = HELD_PORTS.pop(port, None)
    if held:
        held.close()


class Copy:
    def __init__(self, name, program, args, port):
        self.dir = os.path.join(WORK, name)
        os.makedirs(self.dir, exist_ok=True)
        with open(os.path.join(self.dir, "transport.cfg"), "w") as cfg:
            cfg.write("[internet]\nport = %d\n[ipx]\ndisable = yes\n" % port)
        if "-S" in args:
            release_port(port)
        self.name = name
        self.out_path = os.path.join(self.dir, "out")
        self.err_path = os.path.join(self.dir, "err")

        def default_signals():
            for number in STOP_SIGNALS:
                signal.signal(number, signal.SIG_DFL)

        self.process = subprocess.Popen(
            [program] + args, cwd=self.dir, stdin=subprocess.PIPE,
            stdout=open(self.out_path, "wb"), stderr=open(self.err_path, "wb"),
            preexec_fn=default_signals)
        COPIES.append(self)

    def output(self):
        with open(self.out_path, errors="replace") as f:
            return f.read()

    def errors(self):
        with open(self.err_path, errors="replace") as f:
            return f.read()

    def answer(self, text):
        self.process.stdin.write(text.encode())
        self.process.stdin.flush()

    def wait_for(self, text, seconds=30):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if text in self.output():
                return
            if self.process.poll() is not None:
                break
            time.sleep(0.05)
        fail("%s never printed %r: %s %s" % (self.name, text, self.output(), self.errors()))

    def ended_within(self, seconds):
        """The exit code, or None when the copy still runs after the seconds."""
        try:
            return self.process.wait(timeout=seconds)
        except subprocess.TimeoutExpired:
            return None

    def kill(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGCONT)
            self.process.kill()
            self.process.wait()


def messages():
    folder = os.path.join(WORK, "messages")
    return sorted(os.listdir(folder)) if os.path.isdir(folder) else []


def window_of_game(seconds=30):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        found = subprocess.run(["xdotool", "search", "--name", "^corvane3$"],
                               capture_output=True, text=True).stdout.split()
        if found:
            return found[0]
        time.sleep(0.1)
    fail("the game's window never came back")


def expect_stopped(copy, stage, number, expected):
    """Sends the signal (or closes the window) and checks the copy ended so."""
    before = messages()
    start = time.monotonic()
    if number is None:
        subprocess.run([CLOSE_WINDOW, window_of_game()], check=True)
    else:
        copy.process.send_signal(number)
    code = copy.ended_within(BOUND)
    took = time.monotonic() - start
    if code is None:
        copy.kill()
        fail("%s: still running %.0f s after the stop" % (stage, BOUND))
    if code != expected:
        fail("%s: exit code %s, expected %s: %s" % (stage, code, expected, copy.errors()[-300:]))
    if messages() != before:
        fail("%s: a message window was shown" % stage)
    print("%s: ended in %.2f s" % (stage, took))


def expect_said_stopped(copy, stage, peer):
    """A copy stopped before its peer acknowledged its goodbye says that it
    did not wait, not that the peer fell silent."""
    said = "Stopped: leaving without waiting for " + peer
    if said not in copy.errors() or "has not answered" in copy.errors():
        fail("%s: did not say that it left without waiting: %s" % (stage, copy.errors()[-300:]))


def game(name, args, port):
    return Copy(name, GAME, ["-k", "-q"] + args, port)


def test_game(name, args, port):
    return Copy(name, NET_GAME, args, port)


def at_the_dialogue():
    """The driver questions, the listening server, the connecting client."""
    cases = [
        ("server's driver question", ["-m", "-S"], None, "or enter something else", signal.SIGINT),
        ("client's driver question", ["-m", "-C"], None, "Choose driver (0-0): ", signal.SIGHUP),
        ("server listening", ["-m", "-S"], "0\n", "Default local address", signal.SIGINT),
        ("client connecting", ["-m", "-C", "-A127.0.0.1:%d" % free_port()], "0\n",
         "Trying to connect", signal.SIGTERM),
    ]
    for stage, args, answers, prompt, number in cases:
        copy = game(stage.replace(" ", "_").replace("'", ""), args, free_port())
        if answers:
            copy.answer(answers)
        copy.wait_for(prompt)
        time.sleep(0.3)
        expect_stopped(copy, stage, number, -number)


def while_the_operator_decides():
    """A server that has one client and asks its operator whether to wait
    for another: the waiting client can stop, and so can the server, whose
    client then hears at once that it has left.  A client that reads only
    what the wire rules say is sent nothing it could take for settings."""
    port = free_port()
    server = test_game("deciding_server", ["-m", "-S", "-R3"], port)
    server.answer("0\n")
    server.wait_for("Default local address")
    client = game("waiting_client", ["-m", "-C", "-A127.0.0.1:%d" % port], port)
    client.answer("0\n")
    client.wait_for("Connected to")
    server.wait_for("Enter an empty line")
    expect_stopped(client, "client waiting for the settings", signal.SIGHUP, -signal.SIGHUP)
    expect_said_stopped(client, "client waiting for the settings", "the server")
    server.kill()

    port = free_port()
    server = game("stopping_server", ["-m", "-S", "-R3"], port)
    server.answer("0\n")
    server.wait_for("Default local address")
    client = test_game("left_client", ["-m", "-C", "-A127.0.0.1:%d" % port], port)
    client.answer("0\n")
    client.wait_for("Connected to")
    server.wait_for("Enter an empty line")
    server.answer("\n")
    plain = Copy("plain_client", PLAIN_PEER, ["-m", "-C", "-A127.0.0.1:%d" % port], port)
    plain.wait_for("Connected to")
    time.sleep(0.3)  # the server asks its operator again
    expect_stopped(server, "server asking its operator", signal.SIGINT, -signal.SIGINT)
    code = client.ended_within(BOUND)
    if code != 1 or "The server has left before the game began" not in client.errors():
        client.kill()
        fail("the client of a stopped server: %s %s" % (code, client.errors()))
    time.sleep(0.5)
    plain.kill()
    if "settings" in plain.output():
        fail("the plain client of a stopped server read settings: %s" % plain.output())


def in_the_exchange():
    """A copy whose peer has stalled (SIGSTOP) waits in the exchange: a stop
    signal or the close button ends it at once all the same, the farewell
    to the stalled peer unacknowledged."""
    for stage, serving, number, expected in [
        ("client of a stalled server", False, signal.SIGTERM, -signal.SIGTERM),
        ("client of a stalled server, window closed", False, None, 0),
        ("server of a stalled client", True, signal.SIGINT, -signal.SIGINT),
    ]:
        port = free_port()
        name = stage.replace(" ", "_").replace(",", "")
        if serving:
            player = game(name, ["-m", "-S", "-R1"], port)
            player.answer("0\n")
            player.wait_for("Default local address")
            peer = test_game(name + "_peer", ["-m", "-C", "-A127.0.0.1:%d" % port,
                                             "--paced", "--quit-at", "5000"], port)
            peer.answer("0\n")
        else:
            peer = test_game(name + "_peer", ["-m", "-S", "-R1", "--paced", "--quit-at", "5000"],
                             port)
            peer.answer("0\n")
            peer.wait_for("Default local address")
            # The player records: the file is whole after the stop.
            player = game(name, ["-m", "-C", "-A127.0.0.1:%d" % port, "-hstop.his"], port)
            player.answer("0\n")
        player.wait_for("Connected to")
        window_of_game()
        time.sleep(1.5)
        peer.process.send_signal(signal.SIGSTOP)
        time.sleep(1.0)
        expect_stopped(player, stage, number, expected)
        if number is not None:
            expect_said_stopped(player, stage, "player " if serving else "the server")
        peer.kill()
        if not serving:
            with open(os.path.join(player.dir, "stop.his"), "rb") as f:
                recording = f.read()
            if len(recording) < 4 or len(recording) % 4 or recording[2:4] != b"\xff\xff":
                fail("%s: the recording is not whole: %s" % (stage, recording.hex()))


def main():
    at_the_dialogue()
    while_the_operator_decides()
    in_the_exchange()
    print("stop tests passed")


main()
