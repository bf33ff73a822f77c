#pragma once
// The command line of slidewell.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace slidewell::cli {

struct Arguments {
    std::string command; // "pictures", "convert", "settings" or "help"
    std::optional<std::string> output; // -o
    std::vector<std::pair<std::string, std::int32_t>> overrides; // in the order given
    std::vector<std::string> inputs;
    // --shard K/N: only the K-th (from 0) of N parts of the inputs.
    std::optional<std::pair<int, int>> shard;
    // --jobs N: presentations converted at once; 0 for the default (DefaultJobs).
    int jobs = 0;
    // --quiet: only failures and the summary.
    bool quiet = false;
};

// The K-th of N disjoint parts of a list, which together cover it: every N-th
// entry from entry K, so the parts depend only on the list and stay balanced.
std::vector<std::string> ShardOf(const std::vector<std::string>& inputs, int k, int n);

// Parses argv (after the program name). On a usage error returns nothing and
// sets error to a one-line explanation.
std::optional<Arguments> ParseArguments(const std::vector<std::string>& args, std::string& error);

// The exit status of a usage error.
inline constexpr int kUsageError = 2;

// Tells why the command line cannot be used, followed by the command's help
// ("" for the overview), on standard error; returns kUsageError.
int UsageError(const std::string& reason, const std::string& command);

// The help text for a command ("" for the overview).
std::string UsageText(const std::string& command, bool withStoredOptions = true);

// Every stored option with its allowed values, default and meaning.
std::string StoredOptionsText();

} // namespace slidewell::cli
