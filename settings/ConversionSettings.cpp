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

namespace {

// A stored value outside the option's values gives way to its default; a
// note says so, with the values' unit.
void ReplaceOutOfRange(const IntOption& option, const char* unit, std::int32_t& value, std::vector<std::string>* notes)
{
    if (IsAllowed(option, value))
        return;
    if (notes) {
        const bool two = option.maxValue == option.minValue + 1;
        notes->push_back(FormatText("The stored %s %d is %s %s%s; %d%s %s used.", option.name, value,
                                    two ? "not" : "outside", AllowedValues(option).c_str(), unit,
                                    option.defaultValue, unit, *unit ? "are" : "is"));
    }
    value = option.defaultValue;
}

} // namespace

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
    ReplaceOutOfRange(Option("Delay"), " seconds", out.Delay, notes);
    // No picture is made at no pixels, nor at more than a frame can take.
    ReplaceOutOfRange(Option("PixelRatio"), "", out.PixelRatio, notes);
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
