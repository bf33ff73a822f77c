#include "settings/ConversionSettings.h"

#include "settings/SettingsStore.h"

#include "base/TextFormat.h"

#include <QDir>
#include <QStandardPaths>
#include <cstdlib>

namespace slidewell {

const IntOption kIntOptions[23] = {
    {"BlankEnd", 0, &ConversionSettings::BlankEnd, 0, 1, "1 adds a blank slide at the end of the movie"},
    {"UnProtect", 0, &ConversionSettings::UnProtect, 0, 1, "kept for older settings; changes nothing"},
    {"NoPrint", 0, &ConversionSettings::NoPrint, 0, 1, "1 turns off printing from the player's menu"},
    {"Align", 0, &ConversionSettings::Align, 0, 1, "1 aligns the movie's content to the top left"},
    {"OpenDest", 1, &ConversionSettings::OpenDest, 0, 1, "1 opens the output folder after a batch (desktop program)"},
    {"Scale", 0, &ConversionSettings::Scale, 0, 1, "1 scales the content with the player window, 0 keeps its size"},
    {"Notes", 0, &ConversionSettings::Notes, 0, 1, "1 adds the speaker notes as extra slides"},
    {"GenAutorun", 0, &ConversionSettings::GenAutorun, 0, 1, "1 writes autorun.inf (only with GenHTML=1)"},
    {"GenHTML", 1, &ConversionSettings::GenHTML, 0, 1, "1 writes an HTML page for each movie"},
    {"SplitPPT", 0, &ConversionSettings::SplitPPT, 0, 1, "1 makes one movie per slide instead of one per presentation"},
    {"UseTitle", 1, &ConversionSettings::UseTitle, 0, 1,
     "1 names the movies of single slides after their titles (only with SplitPPT=1)"},
    {"Fade", 1, &ConversionSettings::Fade, 0, 1, "1 cross-fades from slide to slide, 0 cuts"},
    {"InsHelp", 0, &ConversionSettings::InsHelp, 0, 1, "1 puts the navigation help page first (only with ShowNav=1)"},
    {"Delay", 3, &ConversionSettings::Delay, 0, 9999, "fixed autoplay interval in seconds (used with UsePptTime=1)"},
    {"UsePptTime", 0, &ConversionSettings::UsePptTime, 0, 1,
     "0 takes each slide's timing from the presentation, 1 the fixed Delay"},
    {"ShowNav", 1, &ConversionSettings::ShowNav, 0, 1, "0 shows the navigation panel, 1 hides it"},
    {"AutoStart", 0, &ConversionSettings::AutoStart, 0, 1, "1 starts autoplay as soon as the movie has loaded"},
    {"Loop", 0, &ConversionSettings::Loop, 0, 1, "1 plays the slides endlessly"},
    {"Width", 640, &ConversionSettings::Width, kMinFrameSize, kMaxFrameSize, "frame width in pixels"},
    {"Height", 480, &ConversionSettings::Height, kMinFrameSize, kMaxFrameSize, "frame height in pixels"},
    {"JpgQlt", 90, &ConversionSettings::JpgQlt, 0, 100, "JPEG quality of the slide pictures, 0 low to 100 high"},
    {"SharpFont", 1, &ConversionSettings::SharpFont, 0, 1,
     "1 draws each slide at the frame size (sharp text), 0 at its own size and resamples it"},
    {"WebPlayer", 0, &ConversionSettings::WebPlayer, 0, 1,
     "1 makes the pages play in browsers without Flash, with Ruffle copied beside them (only with GenHTML=1)"},
};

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
    auto read = [&](const char* name) {
        const IntOption* o = FindIntOption(name);
        out.*(o->field) = store.ReadInt(o->name, o->defaultValue);
    };
    for (const char* name : {"BlankEnd", "UnProtect", "NoPrint", "Align", "OpenDest", "Scale", "Notes", "GenHTML",
                             "GenAutorun", "SplitPPT", "UseTitle", "WebPlayer"})
        read(name);
    if (out.GenHTML == 0) {
        out.GenAutorun = 0;
        out.WebPlayer = 0;
    }
    if (out.SplitPPT == 0)
        out.UseTitle = 0;

    for (const char* name : {"AutoStart", "Loop", "Fade", "UsePptTime", "ShowNav", "InsHelp", "Delay"})
        read(name);
    if (out.Delay > 9999 || out.Delay < 0) {
        if (notes)
            notes->push_back(FormatText("The stored Delay %d is outside 0 to 9999 seconds; 3 seconds are used.",
                                        out.Delay));
        out.Delay = 3;
    }
    if (out.ShowNav == 0)
        out.InsHelp = 0;

    // Taken as stored; a frame size out of range is refused where the
    // pictures and the movie are made.
    for (const char* name : {"Width", "Height", "JpgQlt", "SharpFont"})
        read(name);

    out.TempPath = TemporaryFolder();
    out.OutputDir = outputFolder;
}

std::string StoredOutputDir(const SettingsStore& store)
{
    // An empty folder would put every output at the file-system root.
    std::string folder = store.ReadString("OutputDir", "");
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
