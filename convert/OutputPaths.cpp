#include "convert/OutputPaths.h"

#include "base/TextFormat.h"
#include "base/Utf8.h"
#include "settings/ConversionSettings.h"

namespace slidewell {

std::string SourceNameWithout(const std::string& sourcePath, std::size_t n)
{
    const std::string name = sourcePath.substr(FileNameOffset(sourcePath));
    return name.substr(0, Utf8OffsetFromEnd(name, n));
}

std::string SingleOutputName(const std::string& sourcePath, const std::string& ext)
{
    return SourceNameWithout(sourcePath, 3) + ext;
}

std::string SplitOutputName(const std::string& sourcePath, const ConversionSettings& settings,
                            const std::string& title, int i, const std::string& ext)
{
    if (settings.UseTitle != 0)
        return title + "." + ext;
    return FormatText("%s_%d.%s", SourceNameWithout(sourcePath, 4).c_str(), i + 1, ext.c_str());
}

} // namespace slidewell
