// slidewell: the command-line converter.
#include "cli/Arguments.h"
#include "cli/Commands.h"
#include "crash/CrashReporter.h"

// A parse failure prints the reason with the overview help and exits with kUsageError; otherwise
// RunCommand's status is the exit status.
int main(int argc, char** argv)
{
    slidewell::CrashReporter crashReporter;
    using namespace slidewell::cli;
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    std::optional<Arguments> parsed = ParseArguments(args, error);
    if (!parsed)
        return UsageError(error, "");
    return RunCommand(*parsed);
}
