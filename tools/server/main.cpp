// The local game server as a program: serves until SIGINT or SIGTERM.

#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#include "server/GameServer.h"

namespace {

constexpr int kDefaultPort = 2016;

void usage() {
    std::cerr
        << "usage: gameserver [--port N] [--salt-file FILE] [--data DIR] [--store FILE] [--admin]\n"
           "                  [--delay MS[:N]] [--fail N] [--drop N] [--drop-reply N] [--garble N]\n"
           "                  [--wrong-signature N]\n"
           "  --port N     port on 127.0.0.1 (default 2016; 0 takes a free one)\n"
           "  --salt-file  file holding the signing salt; else $BULAMO_SIGNING_SALT\n"
           "  --data DIR   demo-data directory (default " BULAMO_DEMO_DATA_DIR
           ")\n"
           "  --store FILE SQLite file that keeps the players across restarts (default: memory only)\n"
           "  --admin      also serve the level tools' administration paths\n"
           "  faults: N is a number of requests or \"all\"; --delay holds replies back MS ms\n";
}

// A decimal number from 0 to `max`.
std::optional<int> parseNumber(const std::string& text, long max) {
    // strtol alone would accept leading spaces, a sign or trailing text, so the first character
    // must be a digit and the parse must end at the terminator: "80x" and "-1" give nothing. A
    // number too large for long comes back as LONG_MAX and fails the `max` test. `max` must fit an
    // int, because the result is cast to one.
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0])) || *end != '\0' || value > max) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

// A count of requests: a number or "all".
std::optional<int> parseRequests(const std::string& text) {
    return text == "all" ? FaultPlan::kAllRequests : parseNumber(text, 1000000);
}

// The salt file's first line, without its line end.
std::optional<std::string> readSalt(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    // An empty file counts as unreadable, but an empty first line is returned as an empty salt.
    if (!in || !std::getline(in, line)) {
        return std::nullopt;
    }
    // getline removes only the "\n", so the "\r" of a CRLF file and trailing spaces are cut here;
    // left in, they would be hashed into every signature. Leading spaces are kept as part of the
    // salt.
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) {
        line.pop_back();
    }
    return line;
}

}  // namespace

// Exit status is 2 for bad arguments or no salt, 1 when the server does not start, and 0 after a
// signal or --help.
int main(int argc, char** argv) {
    GameServer::Options options;
    options.port = kDefaultPort;
    options.dataDir = BULAMO_DEMO_DATA_DIR;
    std::optional<std::string> saltFile;

    for (int i = 1; i < argc; ++i) {
        std::string flag = argv[i];
        if (flag == "--help" || flag == "-h") {
            usage();
            return 0;
        }
        // Handled before the value check below, since this flag takes no value and may stand last.
        if (flag == "--admin") {
            options.admin = true;
            continue;
        }
        if (i + 1 >= argc) {
            std::cerr << "gameserver: " << flag << " needs a value\n";
            usage();
            return 2;
        }
        // Moves `i` past the value, so the loop's own increment lands on the next flag.
        std::string value = argv[++i];
        std::optional<int> requests;
        if (flag == "--port") {
            std::optional<int> port = parseNumber(value, 65535);
            if (!port) {
                std::cerr << "gameserver: bad port " << value << "\n";
                return 2;
            }
            options.port = *port;
        } else if (flag == "--salt-file") {
            saltFile = value;
        } else if (flag == "--data") {
            options.dataDir = value;
        } else if (flag == "--store") {
            options.storePath = value;
        } else if (flag == "--delay") {
            // "500:3" delays 3 requests by 500 ms; "500" alone has no colon, so substr takes the
            // whole text and the delay covers all requests. "500:" is refused, because the count
            // after the colon is empty.
            size_t colon = value.find(':');
            std::optional<int> ms = parseNumber(value.substr(0, colon), 3600000);
            requests =
                colon == std::string::npos ? FaultPlan::kAllRequests : parseRequests(value.substr(colon + 1));
            if (!ms || !requests) {
                std::cerr << "gameserver: bad delay " << value << "\n";
                return 2;
            }
            options.faults.setDelay(std::chrono::milliseconds(*ms), *requests);
        } else if (flag == "--fail" || flag == "--drop" || flag == "--drop-reply" || flag == "--garble" ||
                   flag == "--wrong-signature") {
            requests = parseRequests(value);
            if (!requests) {
                std::cerr << "gameserver: bad request count " << value << "\n";
                return 2;
            }
            // The enclosing condition admits just these five flags, so the last case can only be
            // --wrong-signature. A new fault flag has to be added in both places, or it would be
            // taken for that one.
            Fault fault = flag == "--fail"         ? Fault::Fail
                          : flag == "--drop"       ? Fault::Drop
                          : flag == "--drop-reply" ? Fault::DropReply
                          : flag == "--garble"     ? Fault::Garble
                                                   : Fault::WrongSignature;
            options.faults.set(fault, *requests);
        } else {
            std::cerr << "gameserver: unknown flag " << flag << "\n";
            usage();
            return 2;
        }
    }

    // The file wins over the environment, and an unreadable file ends the program instead of
    // falling back to the variable. The salt is settled after the loop, so --salt-file may stand
    // anywhere among the flags.
    if (saltFile) {
        std::optional<std::string> salt = readSalt(*saltFile);
        if (!salt) {
            std::cerr << "gameserver: cannot read the salt file " << *saltFile << "\n";
            return 2;
        }
        options.salt = *salt;
    } else if (const char* salt = std::getenv("BULAMO_SIGNING_SALT")) {
        options.salt = salt;
    } else {
        std::cerr << "gameserver: no signing salt: give --salt-file FILE or set BULAMO_SIGNING_SALT\n";
        return 2;
    }

    // Blocked before the server's threads exist, so that only sigwait below sees them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // New threads inherit this mask. A signal that arrives while the server is starting stays
    // pending and is picked up by sigwait, so it is not lost.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    GameServer server(std::move(options));
    if (!server.start()) {
        return 1;
    }
    // The port is asked of the server because with --port 0 the number is not known before start.
    // endl flushes the line, so a script reading it through a pipe gets it while the program is
    // still running.
    std::cout << "listening on 127.0.0.1:" << server.port() << std::endl;

    int received = 0;
    // The main thread sleeps here for the life of the server. Since sigwait takes the signal as a
    // return value, stop runs as ordinary code and not inside a signal handler, where few calls
    // are allowed.
    sigwait(&signals, &received);
    server.stop();
    std::cerr << "gameserver: stopped by signal " << received << "\n";
    return 0;
}
