#include "export/EngineProfile.h"

#include "export/EngineProcess.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace slidewell::engine {

namespace {

const char* const kProfileHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
    "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n";

// The engine never leaves lock files beside the presentations it opens,
// nor meets those of others.
const char* const kProfileSettings =
    "<item oor:path=\"/org.openoffice.Office.Common/Misc\"><prop oor:name=\"UseLocking\" "
    "oor:op=\"fuse\"><value>false</value></prop></item>\n"
    "<item oor:path=\"/org.openoffice.Office.Common/Misc\"><prop oor:name=\"UseDocumentOOoLockFile\" "
    "oor:op=\"fuse\"><value>false</value></prop></item>\n"
    "<item oor:path=\"/org.openoffice.Office.Common/Misc\"><prop oor:name=\"UseDocumentSystemFileLocking\" "
    "oor:op=\"fuse\"><value>false</value></prop></item>\n";

// The whole of a file, or "" when it cannot be read.
std::string FileText(const std::string& path)
{
    std::string text;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[65536];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
            text.append(buffer, n);
        std::fclose(f);
    }
    return text;
}

// A profile the engine has made once, kept in the user's cache folder. A
// new private profile starts as a copy of it: an empty one makes the engine
// build it and restart itself first, half a second of every conversion.
std::string ProfileTemplateFolder()
{
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (cache && *cache == '/')
        return std::string(cache) + "/slidewell/engine-profile";
    const char* home = std::getenv("HOME");
    if (home && *home == '/')
        return std::string(home) + "/.cache/slidewell/engine-profile";
    return {};
}

// Beside the template's user folder: the installed version that made it.
const char* const kTemplateVersionFile = "/version";

std::string TemplateVersion(const std::string& folder)
{
    return FileText(folder + kTemplateVersionFile);
}

bool WriteTemplateVersion(const std::string& folder, const std::string& version)
{
    std::FILE* f = std::fopen((folder + kTemplateVersionFile).c_str(), "wb");
    if (!f)
        return false;
    const bool written = std::fputs(version.c_str(), f) >= 0;
    return std::fclose(f) == 0 && written;
}

// Copies the template's user folder into a new profile; false leaves the
// profile to be made from scratch. A template another version made is left
// alone: its settings and caches are that version's, not the installed one's.
bool CopyProfileTemplate(const std::string& profile, const std::string& version)
{
    const std::string from = ProfileTemplateFolder();
    std::error_code ec;
    if (from.empty() || version.empty() || TemplateVersion(from) != version
        || !std::filesystem::is_directory(from + "/user", ec))
        return false;
    std::filesystem::copy(from + "/user", profile + "/user",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks, ec);
    if (ec) {
        std::filesystem::remove_all(profile + "/user", ec);
        return false;
    }
    return true;
}

// The program's real path: as exec finds it, links followed.
std::string ResolveProgram(const std::string& program)
{
    std::error_code ec;
    const std::filesystem::path real = std::filesystem::canonical(ExecutablePath(program), ec);
    return ec ? std::string() : real.string();
}

// The installation's "major.minor" version (ooSetupVersion in its main
// registry file, beside the program folder), or "" when it cannot be read.
std::string ReadInstalledVersion(const std::string& program)
{
    const std::string real = ResolveProgram(program);
    if (real.empty())
        return {};
    const std::filesystem::path registry =
        std::filesystem::path(real).parent_path().parent_path() / "share/registry/main.xcd";
    const std::string text = FileText(registry.string());
    // The value, not the schema's declaration (which carries a type).
    const std::string key = "<prop oor:name=\"ooSetupVersion\">";
    const std::size_t at = text.find(key);
    if (at == std::string::npos)
        return {};
    const std::size_t open = text.find("<value>", at + key.size());
    const std::size_t end = text.find("</prop>", at + key.size());
    if (open == std::string::npos || end == std::string::npos || open > end)
        return {};
    const std::size_t from = open + 7;
    const std::size_t to = text.find('<', from);
    const std::string version = text.substr(from, to - from);
    const bool plain = !version.empty() && version.find_first_not_of("0123456789.") == std::string::npos
                       && std::isdigit(static_cast<unsigned char>(version.front()));
    return plain ? version : std::string();
}

// Read once per program for the life of the process.
std::string InstalledVersion(const std::string& program)
{
    static std::mutex mutex;
    static std::map<std::string, std::string> versions;
    std::lock_guard lock(mutex);
    auto it = versions.find(program);
    if (it == versions.end())
        it = versions.emplace(program, ReadInstalledVersion(program)).first;
    return it->second;
}

// Writes the profile's settings: ours after whatever a template holds, and
// the engine's version as the last one that ran here. Without that record
// every start counts as the first after an upgrade and runs the engine's
// graphics self-test, most of a second.
void WriteProfileSettings(const std::string& user, const std::string& version)
{
    const std::string path = user + "/registrymodifications.xcu";
    std::string kept;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char line[8192];
        std::string text;
        while (std::fgets(line, sizeof line, f))
            text += line;
        std::fclose(f);
        // The template's own items, one a line, less those set here.
        std::size_t from = 0;
        while (from < text.size()) {
            std::size_t to = text.find('\n', from);
            to = to == std::string::npos ? text.size() : to + 1;
            const std::string one = text.substr(from, to - from);
            from = to;
            if (one.find("<item ") != std::string::npos && one.find("\"ooSetupLastVersion\"") == std::string::npos)
                kept += one;
        }
    }
    std::string items;
    if (!version.empty())
        items = "<item oor:path=\"/org.openoffice.Setup/Product\"><prop oor:name=\"ooSetupLastVersion\" "
                "oor:op=\"fuse\"><value>"
                + version + "</value></prop></item>\n";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return;
    std::fputs(kProfileHead, f);
    std::fputs(kept.c_str(), f);
    // Later items win over the template's.
    std::fputs(kProfileSettings, f);
    std::fputs(items.c_str(), f);
    std::fputs("</oor:items>\n", f);
    std::fclose(f);
}

} // namespace

void PrepareProfile(const std::string& profile, const std::string& program)
{
    const std::string user = profile + "/user";
    const std::string version = InstalledVersion(program);
    if (!CopyProfileTemplate(profile, version))
        ::mkdir(user.c_str(), 0700);
    WriteProfileSettings(user, version);
}

// Keeps a whole profile as the template, with the version that made it,
// unless that version's template is there: copied under a temporary name,
// then renamed, so a template is never half there. An unknown version keeps
// nothing, as no later start could tell whether the template suits it.
void SaveProfileTemplate(const std::string& profile, const std::string& program)
{
    const std::string to = ProfileTemplateFolder();
    const std::string version = InstalledVersion(program);
    std::error_code ec;
    if (to.empty() || version.empty())
        return;
    const bool stale = std::filesystem::exists(to, ec);
    if (stale && TemplateVersion(to) == version)
        return;
    const std::filesystem::path parent = std::filesystem::path(to).parent_path();
    std::filesystem::create_directories(parent, ec);
    std::string staging = (parent / "engine-profile.XXXXXX").string();
    if (ec || !::mkdtemp(staging.data()))
        return;
    std::filesystem::copy(profile + "/user", staging + "/user",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks, ec);
    const bool whole = !ec && WriteTemplateVersion(staging, version);
    // rename replaces no folder that has files in it: another version's
    // template is moved aside first, and removed once ours is in place.
    std::string aside;
    if (whole && stale) {
        aside = (parent / "engine-profile.XXXXXX").string();
        if (::mkdtemp(aside.data()))
            ::rename(to.c_str(), aside.c_str());
        else
            aside.clear();
    }
    if (!whole || ::rename(staging.c_str(), to.c_str()) != 0)
        std::filesystem::remove_all(staging, ec);
    if (!aside.empty())
        std::filesystem::remove_all(aside, ec);
}

} // namespace slidewell::engine
