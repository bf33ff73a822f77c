#include "settings/ConversionSettings.h"

#include "settings/SettingsStore.h"

#include "base/TextFormat.h"

#include <QDir>
#include <QStandardPaths>
#include <cstdlib>

namespace slidewell {

const IntOption* FindIntOption(const std::string& name)
{
    for (const IntOption& o : kIntOptions) {
        if (name == o.name)
            return &o;
    }
    return nullptr;
}

std::string AllowedValues(const IntOption& option)
{
    const char* joint = option.maxValue == option.minValue + 1 ? " or " : " to ";
    return std::to_string(option.minValue) + joint + std::to_string(option.maxValue);
}

bool IsAllowed(const IntOption& option, std::int32_t value)
{
    return value >= option.minValue && value <= option.maxValue;
}

void LoadConversionSettings(const SettingsStore& store, const std::string& outputFolder, ConversionSettings& out,
                            std::vector<std::string>* notes)
{
    for (const IntOption& o : kIntOptions)
        out.*(o.field) = store.ReadInt(o.name, o.defaultValue);

    if (out.GenHTML == 0) {
        out.GenAutorun = 0;
        out.WebPlayer = 0;
    }
    if (out.SplitPPT == 0)
        out.UseTitle = 0;
    constexpr const IntOption& delay = Option("Delay");
    if (!IsAllowed(delay, out.Delay)) {
        if (notes)
            notes->push_back(FormatText("The stored Delay %d is outside %s seconds; %d seconds are used.", out.Delay,
                                        AllowedValues(delay).c_str(), delay.defaultValue));
        out.Delay = delay.defaultValue;
    }
    // No picture is made at no pixels, nor at more than a frame can take.
    constexpr const IntOption& ratio = Option("PixelRatio");
    if (!IsAllowed(ratio, out.PixelRatio)) {
        if (notes)
            notes->push_back(FormatText("The stored PixelRatio %d is not %s; %d is used.", out.PixelRatio,
                                        AllowedValues(ratio).c_str(), ratio.defaultValue));
        out.PixelRatio = ratio.defaultValue;
    }
    if (out.ShowNav == 0)
        out.InsHelp = 0;
    // Width, Height and JpgQlt are taken as stored; a frame size out of range
    // is refused where the pictures and the movie are made.

    out.TempPath = TemporaryFolder();
    out.OutputDir = outputFolder;
}

std::string StoredOutputDir(const SettingsStore& store)
{
    // An empty folder would put every output at the file-system root.
    std::string folder = store.ReadString(kOutputDirSetting, "");
    return folder.empty() ? DefaultOutputDir() : folder;
}

std::string FrameSizeRefusal(std::int32_t width, std::int32_t height)
{
    return "The frame size must be " + std::to_string(kMinFrameSize) + " to " + std::to_string(kMaxFrameSize) +
           " pixels each way, not " + std::to_string(width) + " x " + std::to_string(height) + ".";
}

std::string TemporaryFolder()
{
    const char* env = std::getenv("TMPDIR");
    std::string path = (env && *env) ? env : "/tmp";
    if (path.back() != '/')
        path += '/';
    return path;
}

std::string DefaultOutputDir()
{
    QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (docs.isEmpty())
        docs = QDir::homePath() + QStringLiteral("/Documents");
    return docs.toStdString() + "/Quillant";
}

} // namespace slidewell
