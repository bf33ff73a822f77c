/*
 * Collects the work folder's files with one extension into the export record's picture list, in
 * slide order. Optionally it brackets that list with a help page first and an end page last. Both
 * pages are written out from built-in resources by WriteResourceToFile. MatchingFiles sorts the
 * names without regard to case. BuildPictureList then rebuilds the names by number when the sorted
 * order puts Slide10 before Slide2.
 */
#include "export/PictureList.h"

#include "base/MessageSink.h"
#include "base/TextFormat.h"
#include "export/OutputNames.h"
#include "resources/ResourceTable.h"
#include "settings/ConversionSettings.h"
#include "settings/SlideExportRecord.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <strings.h>

namespace slidewell {

namespace {

// Resource ids looked up in the "BIN" resources by WriteResourceToFile.
constexpr int kHelpPage = 215;
constexpr int kEndPage = 214;

bool HasExtension(const std::string& name, const std::string& ext)
{
    const std::string dotted = "." + ext;
    // The name must be longer than the dotted extension, so a file called only ".jpg" is not
    // taken.
    return name.size() > dotted.size()
           && EqualIgnoringCase(name.substr(name.size() - dotted.size()), dotted);
}

// The names of the matching files in the order a case-blind file system
// lists them, so that Slide1..Slide9 come in slide order as they do there.
std::vector<std::string> MatchingFiles(const std::string& folder, const std::string& ext)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        std::error_code typeError;
        if (entry.is_directory(typeError))
            continue;
        std::string name = entry.path().filename().string();
        if (HasExtension(name, ext))
            names.push_back(std::move(name));
    }
    // Ties under the case-blind order are broken by plain comparison, so names differing only in
    // case keep a fixed order.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        int c = ::strcasecmp(a.c_str(), b.c_str());
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

} // namespace

bool BuildPictureList(const std::string& workFolder, const ConversionSettings& settings, SlideExportRecord& record,
                      const std::string& pictureExt, MessageSink& messages)
{
    std::vector<std::string>& list = record.pictures;
    for (const std::string& name : MatchingFiles(workFolder, pictureExt))
        list.push_back(workFolder + "/" + name);

    // Slide10 sorts before Slide2: rebuild the names in slide order.
    if (list.size() > 9 && list[0].size() != list[1].size()) {
        // Dropping five characters assumes the first name ends in one digit, a dot and a
        // three-letter extension: "/w/Slide1.jpg" gives the prefix "/w/Slide".
        const std::string prefix = list[0].substr(0, list[0].size() - 5);
        // The engine's own names may carry the extension in capitals; the
        // real one is kept so that the paths name existing files.
        const std::string ext = list[0].substr(list[0].size() - 3);
        const std::size_t count = list.size();
        list.clear();
        // Twelve files give Slide1 through Slide12 with the first file's extension; the count is
        // kept, not the names found.
        for (std::size_t i = 1; i <= count; ++i)
            list.push_back(FormatText("%s%zu.%s", prefix.c_str(), i, ext.c_str()));
    }

    // The help and end pages are added only when SplitPPT is 0.
    if (settings.SplitPPT == 0) {
        if (settings.InsHelp) {
            const std::string help = workFolder + "/slide_hlp.wmf";
            // A failed write stops the build with false, and the page is not added to the list.
            if (!WriteResourceToFile(help, kHelpPage, messages))
                return false;
            list.insert(list.begin(), help);
        }
        if (settings.BlankEnd) {
            const std::string end = workFolder + "/slide_end.wmf";
            if (!WriteResourceToFile(end, kEndPage, messages))
                return false;
            list.push_back(end);
        }
    }
    return true;
}

// A missing resource returns false without this function's message; a failed open, short write or
// failed close each show one message and return false.
bool WriteResourceToFile(const std::string& path, int resourceId, MessageSink& messages)
{
    std::optional<ResourceBytes> bytes = LoadResource("BIN", resourceId, messages);
    if (!bytes)
        return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    bool ok = file != nullptr;
    if (ok)
        ok = std::fwrite(bytes->data(), 1, bytes->size(), file) == bytes->size();
    // The close is checked too, since buffered data may fail to reach the file only then.
    if (file && std::fclose(file) != 0)
        ok = false;
    if (!ok)
        messages.ShowMessage("Can't create image file!");
    return ok;
}

} // namespace slidewell
