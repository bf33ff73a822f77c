#include "convert/WebPlayerFiles.h"

#include "base/MessageSink.h"
#include "base/TextFormat.h"
#include "settings/ConversionSettings.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace slidewell {

namespace fs = std::filesystem;

std::string InstalledWebPlayerFolder()
{
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    return (program.parent_path().parent_path() / "share" / "slidewell" / "ruffle").string();
}

namespace {

std::optional<std::string> WebPlayerMissing(const std::string& from)
{
    std::error_code ec;
    if (fs::is_regular_file(fs::path(from) / "ruffle.js", ec))
        return std::nullopt;
    return FormatText("The web player is missing from %s!", from.c_str());
}

bool NeedsCopy(const fs::path& source, const fs::path& target)
{
    std::error_code ec;
    if (!fs::exists(target, ec))
        return true;
    // npm stamps every packaged file with one fixed date, so a new release
    // can look no newer: its size tells it apart.
    return fs::last_write_time(target, ec) < fs::last_write_time(source, ec) ||
           fs::file_size(target, ec) != fs::file_size(source, ec);
}

// Copied beside under a name of its own and renamed, so that a page never
// meets half a file and copies made at once (workers, other runs, other
// machines on a shared folder) never take each other's files away.
bool CopyThroughTemporary(const fs::path& source, const fs::path& target)
{
    std::string part = (target.parent_path() / ("." + target.filename().string() + "-XXXXXX")).string();
    const int fd = ::mkostemp(part.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    std::error_code ec;
    fs::copy_file(source, part, fs::copy_options::overwrite_existing, ec);
    if (!ec)
        fs::rename(part, target, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(part, ignored);
    }
    return !ec;
}

} // namespace

bool CopyWebPlayer(const std::string& from, const std::string& folder, MessageSink& messages)
{
    const fs::path target = fs::path(folder) / "ruffle";
    if (auto missing = WebPlayerMissing(from)) {
        messages.ShowMessage(*missing);
        return false;
    }
    std::error_code ec;
    bool failed = !fs::create_directories(target, ec) && ec;
    for (fs::directory_iterator it(from, ec), end; !failed && !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file() && NeedsCopy(it->path(), target / it->path().filename()))
            failed = !CopyThroughTemporary(it->path(), target / it->path().filename());
    }
    if (failed || ec) {
        messages.ShowMessage(FormatText("Can't copy the web player to %s!", target.string().c_str()));
        return false;
    }
    return true;
}

std::optional<std::string> WebPlayerUnavailable(const ConversionSettings& settings)
{
    if (settings.WebPlayer == 0 || settings.GenHTML == 0)
        return std::nullopt;
    return WebPlayerMissing(InstalledWebPlayerFolder());
}

} // namespace slidewell
