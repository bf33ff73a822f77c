/*
 * Tests WriteFileAtomically, which returns 0 on success or an errno value on failure. A new file
 * gets a mode limited by the umask, while a replaced file keeps its own mode. Success and failure
 * alike leave no temporary file behind.
 */
#include "base/AtomicFile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>

namespace slidewell {
namespace {

mode_t ModeOf(const std::string& path)
{
    struct stat st {};
    ::stat(path.c_str(), &st);
    // Keeps the permission and special bits. If stat fails, the zeroed struct makes the result 0.
    return st.st_mode & 07777;
}

TEST(AtomicFile, NewFileGetsThePlainCreateModeAndAReplacedFileKeepsItsOwn)
{
    test::TempDir dir;
    // With a umask of 027, a new file comes out as 0640. The old umask is put back straight away.
    const mode_t old = ::umask(027);
    EXPECT_EQ(WriteFileAtomically(dir / "new", "abc"), 0);
    ::umask(old);
    EXPECT_EQ(ModeOf(dir / "new"), 0640u);
    EXPECT_EQ(test::ReadFileBytes(dir / "new"), "abc");

    ::chmod((dir / "new").c_str(), 0600);
    EXPECT_EQ(WriteFileAtomically(dir / "new", "de"), 0);
    EXPECT_EQ(ModeOf(dir / "new"), 0600u);
    EXPECT_EQ(test::ReadFileBytes(dir / "new"), "de");
    // A single entry in the folder means the temporary file was renamed or removed.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "no temporary left";
}

TEST(AtomicFile, FailureReturnsTheReasonAndLeavesNothing)
{
    test::TempDir dir;
    // A missing parent folder is reported as ENOENT.
    EXPECT_EQ(WriteFileAtomically(dir / "missing/file", "x"), ENOENT);
    std::filesystem::create_directory(dir / "taken");
    EXPECT_NE(WriteFileAtomically(dir / "taken", "x"), 0) << "a folder is not replaced";
    EXPECT_TRUE(std::filesystem::is_directory(dir / "taken"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

} // namespace
} // namespace slidewell
