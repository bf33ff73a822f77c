// The default number of presentations converted at once, from fake control
// group and /proc files as a container, a pod or a plain machine shows them.
#include "cli/DefaultJobs.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>
#include <map>

namespace slidewell::cli {
namespace {

// 64 GiB total and available, so memory never sets the limit.
constexpr const char* kPlenty = "MemTotal: 67108864 kB\nMemAvailable:   67108864 kB\n";

struct Machine {
    const char* what;
    int processors; // affinity
    // Paths relative to the fake root, mapped to their contents.
    std::map<std::string, std::string> files;
    // The expected default.
    int jobs;
};

// Makes gtest print the case name instead of the struct's bytes.
void PrintTo(const Machine& c, std::ostream* os)
{
    *os << c.what;
}

class DefaultJobsCase : public ::testing::TestWithParam<Machine> {};

TEST_P(DefaultJobsCase, TakesTheSmallestLimit)
{
    const Machine& m = GetParam();
    test::TempDir root;
    for (const auto& [path, text] : m.files) {
        // Cgroup paths are nested, so their parent folders are made first.
        std::filesystem::create_directories(std::filesystem::path(root / path).parent_path());
        test::WriteFileBytes(root / path, text);
    }
    // DefaultJobs reads the files under root in place of /, and gets the affinity count as an
    // argument.
    EXPECT_EQ(DefaultJobs(root.path(), m.processors), m.jobs);
}

// So many jobs' worth of memory, in bytes.
std::string Jobs(double jobs)
{
    // n jobs' memory is n times kJobMemory, with the fraction dropped.
    return std::to_string(std::uint64_t(jobs * double(kJobMemory)));
}

// The quota is quota over period, rounded down: 250000/100000 gives 2 and 400000/100000 gives 4.
// Free group memory is the limit minus current: 8-1.5 gives 6, and 4-3.5 still gives 1. A v1 quota
// of -1 sets no CPU limit, so 4.2 jobs of memory gives 4. MemAvailable of 3.9 jobs gives 3, 256
// processors are capped at kMaxJobs, and with no files the affinity count stands. The lambda names
// each instance by what.
INSTANTIATE_TEST_SUITE_P(
    Machines, DefaultJobsCase,
    ::testing::Values(
        Machine{"PlainMachine", 8, {{"proc/meminfo", kPlenty}}, 8},
        Machine{"Affinity", 3, {{"proc/meminfo", kPlenty}, {"proc/self/cgroup", "0::/\n"},
                                {"sys/fs/cgroup/cpu.max", "max 100000\n"}}, 3},
        // The shipped Job: 1 processor requested, 2 GiB limit, on a large node.
        Machine{"PodWithAQuotaOfOne", 32, {{"proc/meminfo", kPlenty}, {"proc/self/cgroup", "0::/\n"},
                                          {"sys/fs/cgroup/cpu.max", "100000 100000\n"},
                                          {"sys/fs/cgroup/memory.max", std::to_string(2 * (std::uint64_t(1) << 30))}},
                1},
        Machine{"MemoryLimitOfTheGroup", 32, {{"proc/meminfo", kPlenty}, {"proc/self/cgroup", "0::/\n"},
                                             {"sys/fs/cgroup/cpu.max", "max 100000\n"},
                                             {"sys/fs/cgroup/memory.max", Jobs(8)},
                                             {"sys/fs/cgroup/memory.current", Jobs(1.5)}},
                6},
        Machine{"GroupAlmostFull", 32, {{"proc/meminfo", kPlenty}, {"proc/self/cgroup", "0::/\n"},
                                       {"sys/fs/cgroup/memory.max", Jobs(4)},
                                       {"sys/fs/cgroup/memory.current", Jobs(3.5)}},
                1},
        // Without a group namespace: the limits of every parent apply.
        Machine{"QuotaOfAParentGroup", 32, {{"proc/meminfo", kPlenty}, {"proc/self/cgroup", "0::/kubepods/pod1/c1\n"},
                                           {"sys/fs/cgroup/kubepods/pod1/c1/cpu.max", "max 100000\n"},
                                           {"sys/fs/cgroup/kubepods/pod1/cpu.max", "250000 100000\n"},
                                           {"sys/fs/cgroup/kubepods/cpu.max", "max 100000\n"}},
                2},
        // A group path from the host that this mount does not show: its top.
        Machine{"GroupNotMountedHere", 32, {{"proc/meminfo", kPlenty}, {"proc/self/cgroup", "0::/system.slice/x\n"},
                                           {"sys/fs/cgroup/cpu.max", "400000 100000\n"}},
                4},
        Machine{"VersionOneQuota", 32, {{"proc/meminfo", kPlenty},
                                       {"proc/self/cgroup", "5:memory:/docker/abc\n4:cpu,cpuacct:/docker/abc\n"},
                                       {"sys/fs/cgroup/cpu,cpuacct/docker/abc/cpu.cfs_quota_us", "300000\n"},
                                       {"sys/fs/cgroup/cpu,cpuacct/docker/abc/cpu.cfs_period_us", "100000\n"},
                                       {"sys/fs/cgroup/memory/docker/abc/memory.limit_in_bytes", "9223372036854771712\n"}},
                3},
        Machine{"VersionOneNoQuotaButMemory", 32, {{"proc/meminfo", kPlenty},
                                                  {"proc/self/cgroup", "5:memory:/\n4:cpu,cpuacct:/\n"},
                                                  {"sys/fs/cgroup/cpu,cpuacct/cpu.cfs_quota_us", "-1\n"},
                                                  {"sys/fs/cgroup/cpu,cpuacct/cpu.cfs_period_us", "100000\n"},
                                                  {"sys/fs/cgroup/memory/memory.limit_in_bytes", Jobs(4.2)},
                                                  {"sys/fs/cgroup/memory/memory.usage_in_bytes", "0\n"}},
                4},
        Machine{"MachineShortOfMemory", 32,
                {{"proc/meminfo", "MemTotal: 8388608 kB\nMemAvailable: " + std::to_string(kJobMemory * 39 / 10 / 1024) + " kB\n"}},
                3},
        Machine{"ThePrograms", 256, {{"proc/meminfo", kPlenty}}, kMaxJobs},
        Machine{"NothingReadable", 2, {}, 2}),
    [](const auto& info) { return std::string(info.param.what); });

} // namespace
} // namespace slidewell::cli
