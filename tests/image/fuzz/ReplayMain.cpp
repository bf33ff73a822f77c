// Runs a fuzz target over files and folders of inputs, for builds without
// libFuzzer, and names the input that took longest (tools/fuzz.sh reports it).
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

// The fuzz target linked with this file provides this function; the same entry point serves
// libFuzzer builds.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {
// Holds the longest-running input seen so far. seconds starts at -1, so the first timed input
// always replaces it.
struct Slowest {
    std::filesystem::path path;
    std::size_t size = 0;
    double seconds = -1;
} slowest;

int RunFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // The whole file is read into memory. A file that cannot be opened gives an empty vector, and
    // the target still runs on zero bytes.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Once-only set-up (fonts) is no input's time.
    static const bool warmedUp = (LLVMFuzzerTestOneInput(bytes.data(), bytes.size()), true);
    (void)warmedUp;
    // Timing uses steady_clock wall time, not the processor time TimeBudget measures, so the
    // figure can include time lost to other load.
    const auto start = std::chrono::steady_clock::now();
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (seconds > slowest.seconds)
        slowest = {path, bytes.size(), seconds};
    // Every file counts as one run, including an empty or unreadable one.
    return 1;
}
} // namespace

int main(int argc, char** argv)
{
    int runs = 0;
    for (int i = 1; i < argc; ++i) {
        std::filesystem::path arg(argv[i]);
        // Only the folder's own entries are run; subfolders are not searched.
        if (std::filesystem::is_directory(arg)) {
            for (const auto& entry : std::filesystem::directory_iterator(arg))
                if (entry.is_regular_file())
                    runs += RunFile(entry.path());
        } else {
            runs += RunFile(arg);
        }
    }
    std::printf("replayed %d inputs\n", runs);
    if (runs > 0)
        std::printf("slowest: %s, %zu bytes, %.1f ms (%.2f s per MB)\n", slowest.path.c_str(), slowest.size,
                    slowest.seconds * 1e3, slowest.seconds / (double(slowest.size ? slowest.size : 1) / (1 << 20)));
    // Exit status 1 when no input was run, so an empty or mistyped corpus path shows as a failure.
    return runs > 0 ? 0 : 1;
}
