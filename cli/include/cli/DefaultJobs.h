#pragma once
// How many presentations a run converts at once when --jobs is not given:
// no more than the processors it may use, its share of processor time and
// the memory there is allow.

#include <cstdint>
#include <string>

namespace slidewell::cli {

// Each job holds an engine of its own.
inline constexpr int kMaxJobs = 64;

// Memory one job may take: an engine at its peak on a typical deck and this
// program drawing the largest frames (bench/job_memory.sh measures a run of
// one job at 120 MiB and each further job at under 40 MiB, the engines'
// libraries being shared).
inline constexpr std::uint64_t kJobMemory = std::uint64_t(192) << 20;

// The processors this process may run on (its affinity).
int AllowedProcessors();

// The smallest of processors, the control group's processor quota (cgroup
// v2 cpu.max, else v1 cpu.cfs_quota_us over cpu.cfs_period_us), the memory
// available (the group's memory.max less what it uses, and MemAvailable of
// /proc/meminfo) divided by kJobMemory, and kMaxJobs; at least 1. The
// files are read under root ("/" for this process's own).
int DefaultJobs(const std::string& root, int processors);

} // namespace slidewell::cli
