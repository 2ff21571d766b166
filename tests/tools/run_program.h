// Runs a command line through the shell as a user would type it: what it printed and its exit status.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace toolstest {

struct Outcome {
    int status = -1;  // the exit status; -1 when the program did not exit by itself
    std::string output;
};

// Runs `command` with `sh -c`; the output is what it writes to its standard output (add 2>&1 for stderr).
inline Outcome runCommand(const std::string& command) {
    Outcome outcome;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return outcome;
    std::array<char, 4096> buffer{};
    size_t n = 0;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        outcome.output.append(buffer.data(), n);
    const int raw = pclose(pipe);
    outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return outcome;
}

}  // namespace toolstest
