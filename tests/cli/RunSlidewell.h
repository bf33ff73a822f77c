#pragma once
// Runs the slidewell program in a folder with its own empty settings store.

#include "tests/support/TempDir.h"

#include <cstdlib>
#include <string>
#include <sys/wait.h>

namespace slidewell::test {

// args is shell text, env shell assignments put before the program;
// standard output and error land in out.txt and err.txt of the folder.
// Returns the exit status. program, when given, runs in place of the build's.
inline int RunSlidewell(const TempDir& dir, const std::string& args, const std::string& env = "",
                        std::string program = "")
{
    if (program.empty())
        program = std::string(std::getenv("SLIDEWELL_BINARY_DIR")) + "/cli/slidewell";
    const std::string command = "cd '" + dir.path() + "' && XDG_CONFIG_HOME='" + dir.path() + "/config' " + env +
                                "'" + program + "' " + args + " >out.txt 2>err.txt";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace slidewell::test
