/*
 * Estimates how many conversions may run at once. The inputs are the processors the process may
 * use, the processor quotas and memory left in its control groups, and the machine's available
 * memory. Limits keeps the smallest value seen for each resource. ReadGroups follows
 * /proc/self/cgroup in both the unified and the per-controller layouts, and visits every folder
 * from the group up to the top, because each ancestor's limit applies too. ReadMemInfo adds
 * MemAvailable. All files are read under root. DefaultJobs turns the tightest limits into a count
 * from 1 to kMaxJobs.
 */
#include "cli/DefaultJobs.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sched.h>
#include <sstream>
#include <vector>

namespace slidewell::cli {
namespace {

// No value when the file cannot be opened or has no line.
std::optional<std::string> FirstLine(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    if (!in || !std::getline(in, line))
        return std::nullopt;
    return line;
}

// Reads a leading unsigned number; text such as "max" gives no value.
std::optional<std::uint64_t> Number(const std::string& text)
{
    std::istringstream in(text);
    std::uint64_t value = 0;
    if (!(in >> value))
        return std::nullopt;
    return value;
}

// The folders from a process's control group up to the hierarchy's top,
// whose limits all apply; the top alone when the group's own folder is not
// there (a container seeing its own hierarchy at the top).
std::vector<std::string> GroupFolders(const std::string& top, std::string group)
{
    std::vector<std::string> folders;
    std::error_code ec;
    // If the group's own folder is missing, the top folder alone is used.
    if (!std::filesystem::is_directory(top + group, ec))
        group.clear();
    for (;;) {
        folders.push_back(top + group);
        if (group.empty() || group == "/")
            return folders;
        // Cuts off the last path component: "/a/b" becomes "/a", then "". So the folders are
        // top/a/b, top/a and top.
        group.erase(group.rfind('/'));
    }
}

struct Limits {
    std::optional<double> processors;
    std::optional<std::uint64_t> memory;
    // The first call sets the value; later calls keep the smaller of the stored and new values.
    void Processors(double value) { processors = std::min(processors.value_or(value), value); }
    void Memory(std::uint64_t value) { memory = std::min(memory.value_or(value), value); }
};

// Memory left under a limit: the limit less what the group already uses.
void MemoryLeft(Limits& limits, const std::string& folder, const char* limitFile, const char* usedFile)
{
    const auto limit = FirstLine(folder + "/" + limitFile);
    const std::optional<std::uint64_t> bytes = limit ? Number(*limit) : std::nullopt;
    if (!bytes)
        return; // "max", or no such controller
    const auto usedLine = FirstLine(folder + "/" + usedFile);
    const std::uint64_t used = usedLine ? Number(*usedLine).value_or(0) : 0;
    // Usage above the limit gives 0 rather than wrapping around the unsigned subtraction.
    limits.Memory(*bytes > used ? *bytes - used : 0);
}

void ReadGroups(const std::string& root, Limits& limits)
{
    std::ifstream groups(root + "/proc/self/cgroup");
    const std::string top = root + "/sys/fs/cgroup";
    for (std::string line; std::getline(groups, line);) {
        // hierarchy:controllers:path
        const std::size_t first = line.find(':'), second = line.find(':', first + 1);
        if (first == std::string::npos || second == std::string::npos)
            continue;
        const std::string controllers = line.substr(first + 1, second - first - 1);
        const std::string group = line.substr(second + 1);
        // An empty controllers field marks the unified version-2 hierarchy.
        if (controllers.empty()) {
            // Version 2: one hierarchy; cpu.max holds "quota period" or "max period".
            for (const std::string& folder : GroupFolders(top, group)) {
                if (const auto cpu = FirstLine(folder + "/cpu.max")) {
                    std::istringstream in(*cpu);
                    std::uint64_t quota = 0, period = 0;
                    // "150000 100000" gives 1.5 processors. "max 100000" fails to read a number,
                    // so it adds no limit.
                    if (in >> quota >> period && period > 0)
                        limits.Processors(double(quota) / double(period));
                }
                MemoryLeft(limits, folder, "memory.max", "memory.current");
            }
            continue;
        }
        // Version 1: a hierarchy per controller set, mounted under its name.
        std::istringstream names(controllers);
        for (std::string name; std::getline(names, name, ',');) {
            std::error_code ec;
            // A combined mount named like the whole controllers field is used when it exists;
            // otherwise each controller's own folder is used.
            const std::string mount =
                top + "/" + (std::filesystem::is_directory(top + "/" + controllers, ec) ? controllers : name);
            for (const std::string& folder : GroupFolders(mount, group)) {
                if (name == "cpu") {
                    // A quota of -1 is none.
                    const auto quota = FirstLine(folder + "/cpu.cfs_quota_us");
                    const auto period = FirstLine(folder + "/cpu.cfs_period_us");
                    const auto q = quota && quota->front() != '-' ? Number(*quota) : std::nullopt;
                    const auto p = period ? Number(*period) : std::nullopt;
                    if (q && p && *p > 0)
                        limits.Processors(double(*q) / double(*p));
                } else if (name == "memory") {
                    MemoryLeft(limits, folder, "memory.limit_in_bytes", "memory.usage_in_bytes");
                }
            }
        }
    }
}

void ReadMemInfo(const std::string& root, Limits& limits)
{
    std::ifstream meminfo(root + "/proc/meminfo");
    for (std::string line; std::getline(meminfo, line);) {
        // rfind with position 0 tests for the prefix only. The value after the 13-character key is
        // in KiB.
        if (line.rfind("MemAvailable:", 0) == 0) {
            if (const auto kib = Number(line.substr(13)))
                limits.Memory(*kib * 1024);
            return;
        }
    }
}

} // namespace

int AllowedProcessors()
{
    // Falls back to a single processor when the affinity mask cannot be read.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) != 0)
        return 1;
    return std::max(1, CPU_COUNT(&set));
}

int DefaultJobs(const std::string& root, int processors)
{
    Limits limits;
    limits.Processors(processors);
    ReadGroups(root, limits);
    ReadMemInfo(root, limits);
    // A part of a processor still runs one job, slowly.
    double jobs = std::min(*limits.processors, double(kMaxJobs));
    if (limits.memory)
        jobs = std::min(jobs, double(*limits.memory / kJobMemory));
    return std::max(1, int(jobs));
}

} // namespace slidewell::cli
