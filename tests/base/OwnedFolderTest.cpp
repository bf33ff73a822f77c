// Private temporary folders shared by runs in several process namespaces
// (containers sharing /tmp), where a process id in a folder's name may name
// another process, or none, on the side that sweeps.
#include "base/OwnedFolder.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <ostream>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace slidewell {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPrefix = "run-";
// Above the largest process id Linux hands out: alive in no namespace of ours.
constexpr long kOtherNamespace = 4194305;

struct LeftFolder {
    const char* what;
    std::string owner; // a process id, or "new" for a folder still being made
    bool locked;
    int minutesOld;
    bool kept;
};

void PrintTo(const LeftFolder& c, std::ostream* os)
{
    *os << c.what;
}

class OwnedFolderSweep : public ::testing::TestWithParam<LeftFolder> {};

TEST_P(OwnedFolderSweep, TheLockAloneTells)
{
    const LeftFolder& c = GetParam();
    test::TempDir dir;
    const std::string parent = dir.path() + "/";
    const std::string folder = parent + kPrefix + c.owner + "-abc123";
    fs::create_directories(folder + "/work");
    const int lock = ::open((folder + "/.owner").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(lock, 0);
    // Held through a file description of its own, as another process would.
    if (c.locked) {
        ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
    }
    fs::last_write_time(folder, fs::file_time_type::clock::now() - std::chrono::minutes(c.minutesOld));

    int announced = 0;
    RemoveAbandonedFolders(parent, kPrefix, [&](const std::string& path) {
        EXPECT_EQ(path, folder);
        ++announced;
    });
    EXPECT_EQ(fs::exists(folder), c.kept);
    EXPECT_EQ(announced, c.kept ? 0 : 1);
    ::close(lock);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OwnedFolderSweep,
    ::testing::Values(
        LeftFolder{"ReusedIdOfALiveProcessUnlocked", std::to_string(::getpid()), false, 0, false},
        LeftFolder{"LiveRunOfAnotherNamespace", std::to_string(kOtherNamespace), true, 0, true},
        LeftFolder{"EndedRunOfAnotherNamespace", std::to_string(kOtherNamespace), false, 0, false},
        LeftFolder{"LiveRunHere", std::to_string(::getpid()), true, 90, true},
        LeftFolder{"BeingMade", "new", false, 0, true},
        LeftFolder{"LeftWhileBeingMade", "new", false, 2, false},
        LeftFolder{"LockedWhileBeingMade", "new", true, 2, true}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(OwnedFolder, IsLockedBeforeItAppears)
{
    test::TempDir dir;
    const std::string parent = dir.path() + "/";
    std::atomic<bool> done{false};
    // A sweeping run in another namespace, for which our id proves nothing.
    std::thread sweeper([&] {
        while (!done)
            RemoveAbandonedFolders(parent, kPrefix);
    });
    int lost = 0;
    for (int i = 0; i < 1000; ++i) {
        OwnedFolder folder(parent, kPrefix);
        lost += folder.path().empty() || !fs::is_directory(folder.path());
    }
    done = true;
    sweeper.join();
    EXPECT_EQ(lost, 0);
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(OwnedFolder, NamesItsProcessAndGoesAway)
{
    test::TempDir dir;
    std::string path;
    {
        OwnedFolder folder(dir.path() + "/", kPrefix);
        path = folder.path();
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(fs::path(path).filename().string().rfind(kPrefix + std::to_string(::getpid()) + "-", 0), 0u);
        EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_all);
        RemoveAbandonedFolders(dir.path() + "/", kPrefix);
        EXPECT_TRUE(fs::exists(path));
    }
    EXPECT_FALSE(fs::exists(path));
}

} // namespace
} // namespace slidewell
