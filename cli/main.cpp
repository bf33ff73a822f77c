// slidewell: the command-line converter.
#include "cli/Arguments.h"
#include "cli/Commands.h"
#include "crash/CrashReporter.h"

#include <cstdio>

int main(int argc, char** argv)
{
    slidewell::CrashReporter crashReporter;
    using namespace slidewell::cli;
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    std::optional<Arguments> parsed = ParseArguments(args, error);
    if (!parsed) {
        std::fprintf(stderr, "slidewell: %s\n\n%s", error.c_str(), UsageText("").c_str());
        return 2;
    }
    return RunCommand(*parsed);
}
