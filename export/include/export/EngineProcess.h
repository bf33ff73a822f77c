#pragma once
// One private LibreOffice process: headless, with a temporary user profile
// of its own and its own pipe name, so that it never meets a LibreOffice the
// user has open. A guard process leads its process group and ends it when
// this process goes, however it goes. A watchdog ends the engine when a call
// into it blocks too long or the run is cancelled.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace slidewell {
class OwnedFolder;
}

namespace slidewell::engine {

class EngineProcess {
public:
    // Starts program; on failure nothing is left behind and failureCode says why.
    static std::unique_ptr<EngineProcess> Start(const std::string& program, std::chrono::milliseconds callLimit,
                                                std::uint32_t& failureCode);
    ~EngineProcess();
    EngineProcess(const EngineProcess&) = delete;
    EngineProcess& operator=(const EngineProcess&) = delete;

    // The UNO address of the process's pipe.
    std::string ConnectionUrl() const;
    const std::string& ProfileFolder() const { return profile_; }
    pid_t ProcessId() const { return pid_; }
    std::chrono::milliseconds CallLimit() const { return callLimit_; }

    // Brackets one call into the engine: a call still running callLimit
    // after Arm ends the process.
    void Arm() { Arm(callLimit_); }
    void Arm(std::chrono::milliseconds limit);
    void Disarm();
    bool TimedOut() const;
    // The call in hand was ended because the run is being cancelled.
    bool Cancelled() const;
    // True once the process has ended, for whatever reason.
    bool HasExited();

    // Waits up to grace for the process to end by itself, then kills what is
    // left of it, reaps it and removes the profile. Safe to call again.
    void End(std::chrono::milliseconds grace);

private:
    EngineProcess() = default;
    void Watch();
    void KillGroup();
    void KillEngine();

    pid_t pid_ = -1;
    bool reaped_ = false;
    // The engine ended by itself with status 0: its profile is whole.
    bool endedCleanly_ = false;
    std::unique_ptr<OwnedFolder> owned_;
    std::string profile_;
    std::string program_;
    std::string pipeName_;
    std::chrono::milliseconds callLimit_{0};

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<std::chrono::steady_clock::time_point> deadline_;
    bool stop_ = false;
    bool timedOut_ = false;
    bool cancelled_ = false;
    // Our end of the guard's lifeline: the guard ends the engine when it closes.
    int lifeline_ = -1;
    std::thread watchdog_;
};

// The program as exec runs it: looked up on PATH when it has no "/"; ""
// when it is not found there.
std::string ExecutablePath(const std::string& program);

// The processes of a process group other than its leader.
std::vector<pid_t> GroupMembers(pid_t group);

// An HRESULT-style code for an errno value met while starting the engine.
inline std::uint32_t StartFailureCode(int error)
{
    return 0x80070000u | (std::uint32_t(error) & 0xFFFFu);
}
// The engine started but never answered.
inline constexpr std::uint32_t kEngineNotAnswering = 0x80080005u;
// The UNO runtime itself could not be set up.
inline constexpr std::uint32_t kRuntimeMissing = 0x80040154u;

} // namespace slidewell::engine
