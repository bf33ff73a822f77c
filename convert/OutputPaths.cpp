#include "convert/OutputPaths.h"

#include "app/TextFormat.h"
#include "convert/Utf8.h"
#include "settings/ConversionSettings.h"

namespace slidewell {

std::string SingleOutputName(const std::string& sourcePath, const std::string& ext)
{
    const std::string name = sourcePath.substr(FileNameOffset(sourcePath));
    return name.substr(0, Utf8OffsetFromEnd(name, 3)) + ext;
}

std::string SplitMoviePath(const std::string& sourcePath, const ConversionSettings& settings,
                           const std::string& title, int i)
{
    const std::string folder = settings.OutputDir + "/";
    if (settings.UseTitle != 0)
        return folder + title + ".swf";
    const std::string name = sourcePath.substr(FileNameOffset(sourcePath));
    return FormatText("%s_%d.swf", (folder + name.substr(0, Utf8OffsetFromEnd(name, 4))).c_str(), i + 1);
}

} // namespace slidewell
