/*
 * Checks run before converting, each returning a message or nothing: the output folder is
 * writable, the source is a non-empty regular file, and no output path is a directory.
 * NamesBeforeExport gives the output names known before export and NamesFromTitles those from
 * slide titles. OutputClaims maps each name to the first source that claimed it, so two
 * presentations cannot write the same file.
 */
#include "convert/BatchChecks.h"

#include "base/Messages.h"
#include "base/TextFormat.h"
#include "convert/OutputPaths.h"
#include "settings/ConversionSettings.h"
#include "export/SlideExportRecord.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace slidewell {

std::optional<std::string> OutputFolderProblem(const std::string& folder)
{
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0)
        return std::string(std::strerror(errno));
    if (!S_ISDIR(st.st_mode))
        return std::string(std::strerror(ENOTDIR));
    // Also catches read-only file systems and immutable folders, for root too.
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return std::string(std::strerror(errno));
    return std::nullopt;
}

std::optional<std::string> SourceFileProblem(const std::string& sourcePath)
{
    struct stat st {};
    // A missing source returns nothing here.
    if (::stat(sourcePath.c_str(), &st) != 0)
        return std::nullopt; // the missing-file message covers it
    // A pipe or a device could block the engine for good.
    if (!S_ISREG(st.st_mode))
        return FormatText("Source file %s is not a file, will be skipped!", sourcePath.c_str());
    if (st.st_size == 0)
        return EmptyPresentationMessage(sourcePath);
    return std::nullopt;
}

std::optional<std::string> OutputInTheWay(const std::string& sourcePath, const ConversionSettings& settings)
{
    // With SplitPPT set, the names depend on the export.
    if (settings.SplitPPT != 0)
        return std::nullopt; // names known after the export; the write reports it
    const std::pair<const char*, const char*> outputs[] = {{"swf", "flash"}, {"htm", "html"}};
    for (const auto& [ext, kind] : outputs) {
        if (std::string(ext) == "htm" && settings.GenHTML == 0)
            continue;
        const std::string path = settings.OutputDir + "/" + SingleOutputName(sourcePath, ext);
        struct stat st {};
        // lstat does not follow a link, so only a real directory at the path is reported, as
        // EISDIR.
        if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            return OutputFileFailure(kind, path, EISDIR);
    }
    return std::nullopt;
}

std::vector<std::string> NamesBeforeExport(const std::string& sourcePath, const ConversionSettings& settings)
{
    // Not split: the single .swf name. Split without titles: the split name with an empty title
    // and index 0. Split by titles: no names yet.
    if (settings.SplitPPT == 0)
        return {SingleOutputName(sourcePath, "swf")};
    if (settings.UseTitle == 0)
        return {SplitOutputName(sourcePath, settings, "", 0, "swf")};
    return {};
}

std::vector<std::string> NamesFromTitles(const SlideExportRecord& record)
{
    std::vector<std::string> names;
    for (const std::string& title : record.titles)
        names.push_back(title + ".swf");
    return names;
}

std::optional<std::string> OutputClaims::Claim(const std::vector<std::string>& names, const std::string& sourcePath)
{
    // All names are checked before any is claimed, so a refused source claims none. A source may
    // claim its own names again, and emplace never replaces an existing owner.
    for (const std::string& name : names) {
        auto owner = owners_.find(name);
        if (owner != owners_.end() && owner->second != sourcePath)
            return FormatText("Source file %s would overwrite %s of %s, will be skipped!", sourcePath.c_str(),
                              name.c_str(), owner->second.c_str());
    }
    for (const std::string& name : names)
        owners_.emplace(name, sourcePath);
    return std::nullopt;
}

} // namespace slidewell
