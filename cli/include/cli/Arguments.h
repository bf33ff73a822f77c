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
};

// Parses argv (after the program name). On a usage error returns nothing and
// sets error to a one-line explanation.
std::optional<Arguments> ParseArguments(const std::vector<std::string>& args, std::string& error);

// The help text for a command ("" for the overview).
std::string UsageText(const std::string& command, bool withStoredOptions = true);

// Every stored option with its allowed values, default and meaning.
std::string StoredOptionsText();

} // namespace slidewell::cli
