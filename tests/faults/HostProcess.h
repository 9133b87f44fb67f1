#pragma once
// The host program in a child process, as a player's device would start it: the test's
// signing salt in its environment, stdout and stderr into one file, and a SIGKILL after
// a given time when asked for.

#include <signal.h>
#include <spawn.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/NetworkTest.h"

extern char** environ;

namespace hosttest {

using Clock = std::chrono::steady_clock;

struct HostExit {
    int status = -1;  // as waitpid gives it; -1 when the child did not start
    Clock::duration took{};
    bool killed = false;  // the SIGKILL was sent
    bool finished() const { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }
};

// Runs the host program with `args`, its output into `output`; killed after `killAfter`
// when that is above 0. `variables` ("NAME=value") are set in its environment over the
// test's own.
inline HostExit runHost(std::vector<std::string> args, const std::filesystem::path& output,
                        std::chrono::microseconds killAfter = {}, std::vector<std::string> variables = {}) {
    args.insert(args.begin(), BULAMO_HOST_PROGRAM);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    variables.insert(variables.begin(), std::string("BULAMO_SIGNING_SALT=") + nettest::kSalt);
    std::vector<std::string> env = variables;
    for (char** e = environ; *e; ++e) {
        const std::string_view entry(*e);
        const bool overridden = std::any_of(variables.begin(), variables.end(), [&](const std::string& variable) {
            return entry.substr(0, entry.find('=') + 1) == variable.substr(0, variable.find('=') + 1);
        });
        if (!overridden) env.emplace_back(*e);
    }
    std::vector<char*> envp;
    for (std::string& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    const std::string outputPath = output.string();
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
    HostExit exit;
    pid_t child = -1;
    const auto start = Clock::now();
    const int spawned = posix_spawn(&child, argv[0], &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) return exit;
    if (killAfter.count() > 0) {
        std::this_thread::sleep_until(start + killAfter);
        exit.killed = ::kill(child, SIGKILL) == 0;
    }
    ::waitpid(child, &exit.status, 0);
    exit.took = Clock::now() - start;
    return exit;
}

inline std::string fileText(const std::filesystem::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace hosttest
