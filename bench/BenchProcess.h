// Runs a program as a child process for the benchmarks that time zorhost as a
// whole: its standard output captured, its standard error dropped, its wall
// time and peak resident memory measured, and its "timing <step> <seconds>"
// lines collected.
#pragma once

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

struct ChildRun {
    double wall = 0;        // seconds from the spawn to the exit
    double peak_bytes = 0;  // the child's peak resident memory
    std::map<std::string, double> timing;
};

// argv[0] is the program's path. With a display the child uses it, unless
// offscreen is forced; without one it always runs offscreen. True when the
// child exited with code 0.
inline bool RunChild(std::vector<std::string> args, bool forceOffscreen, ChildRun& out)
{
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int fds[2];
    if (pipe(fds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", 0, 0);
    if (forceOffscreen || !std::getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return false;
    }
    std::string text;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    out.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    out.peak_bytes = 1024.0 * static_cast<double>(usage.ru_maxrss);
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string word, step;
        double seconds = 0;
        if (words >> word >> step >> seconds && word == "timing") out.timing[step] = seconds;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace bench
