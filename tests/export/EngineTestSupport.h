#pragma once
// Shared ground of the tests on the real engine: the converted test decks, a
// private temporary folder for engine profiles, and a factory that remembers
// every engine process so that none may outlive its test.

#include "export/LibreOfficeEngine.h"
#include "tests/support/TempDir.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <vector>

namespace slidewell::test {

inline std::string FixtureDeck(const std::string& name)
{
    return std::string(SLIDEWELL_EXPORT_FIXTURES "/") + name + ".ppt";
}

class TrackingFactory : public engine::ApplicationFactory {
public:
    explicit TrackingFactory(engine::LibreOfficeOptions options = {}) : real_(std::move(options)) {}
    std::unique_ptr<engine::Application> CreateApplication(std::uint32_t& failureCode) override
    {
        auto app = real_.CreateApplication(failureCode);
        // A shared engine is counted once.
        if (app && (pids.empty() || pids.back() != engine::EngineProcessId(*app)))
            pids.push_back(engine::EngineProcessId(*app));
        return app;
    }
    std::vector<pid_t> pids;

private:
    engine::LibreOfficeFactory real_;
};

inline bool ProcessGroupAlive(pid_t pid)
{
    return ::kill(-pid, 0) == 0 || errno != ESRCH;
}

class RealEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* old = std::getenv("TMPDIR");
        oldTmp_ = old ? old : "";
        hadTmp_ = old != nullptr;
        tmp_ = dir / "tmp";
        std::filesystem::create_directory(tmp_);
        ::setenv("TMPDIR", tmp_.c_str(), 1);
    }
    void TearDown() override
    {
        for (pid_t pid : factory.pids)
            EXPECT_FALSE(ProcessGroupAlive(pid)) << "engine process " << pid << " left running";
        for (const auto& e : std::filesystem::directory_iterator(tmp_))
            ADD_FAILURE() << "left behind: " << e.path();
        if (hadTmp_)
            ::setenv("TMPDIR", oldTmp_.c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }

    TempDir dir;
    TrackingFactory factory;

private:
    std::string tmp_;
    std::string oldTmp_;
    bool hadTmp_ = false;
};

} // namespace slidewell::test
