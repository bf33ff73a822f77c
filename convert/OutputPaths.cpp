/*
 * Derives output file names from a source path: its file name less a recognised presentation
 * extension, with the stem shortened so that stem plus tail fit kMaxFileNameBytes.
 */
#include "convert/OutputPaths.h"

#include "base/TextFormat.h"
#include "base/Utf8.h"
#include "convert/InputFormats.h"
#include "settings/ConversionSettings.h"

namespace slidewell {

std::string SourceStem(const std::string& sourcePath)
{
    const std::string name = sourcePath.substr(FileNameOffset(sourcePath));
    // An unrecognised extension gives length 0, so the whole name stays.
    return name.substr(0, name.size() - PresentationExtensionLength(name));
}

std::string FitFileName(const std::string& stem, const std::string& tail)
{
    if (stem.size() + tail.size() <= kMaxFileNameBytes)
        return stem + tail;
    // When the tail alone reaches the limit, room is 0 and only the tail remains.
    const std::size_t room = kMaxFileNameBytes > tail.size() ? kMaxFileNameBytes - tail.size() : 0;
    return stem.substr(0, Utf8PrefixLength(stem, room)) + tail;
}

std::string SingleOutputName(const std::string& sourcePath, const std::string& ext)
{
    return FitFileName(SourceStem(sourcePath), "." + ext);
}

std::string SplitOutputName(const std::string& sourcePath, const ConversionSettings& settings,
                            const std::string& title, int i, const std::string& ext)
{
    // Title-based names are used as they stand, not fitted to the limit.
    if (settings.UseTitle != 0)
        return title + "." + ext;
    // Picture 0 of "Deck.abc" with ext "swf" gives "Deck_1.swf".
    return FitFileName(SourceStem(sourcePath), FormatText("_%d.%s", i + 1, ext.c_str()));
}

} // namespace slidewell
