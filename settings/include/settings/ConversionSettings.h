#pragma once
// The conversion options as one flat record, fields named after their stored values.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace slidewell {

class SettingsStore;

struct ConversionSettings {
    // Every option at its default from kIntOptions, where the defaults are kept.
    ConversionSettings();

    std::int32_t BlankEnd{};
    std::int32_t UnProtect{};
    std::int32_t NoPrint{};
    std::int32_t Align{};
    std::int32_t OpenDest{};
    std::int32_t Scale{};
    std::int32_t Notes{};
    std::int32_t GenAutorun{};
    std::int32_t GenHTML{};
    std::int32_t SplitPPT{};
    std::int32_t UseTitle{};
    std::int32_t Fade{};
    std::int32_t InsHelp{};
    std::int32_t Delay{};
    // Radio index: 0 takes the presentation's timings, 1 the fixed Delay.
    std::int32_t UsePptTime{};
    // Radio index: 0 shows the navigation panel, 1 hides it.
    std::int32_t ShowNav{};
    std::int32_t AutoStart{};
    std::int32_t Loop{};
    std::int32_t Width{};
    std::int32_t Height{};
    std::int32_t JpgQlt{};
    std::int32_t SharpFont{};
    // Pages also load a Flash Player emulator from a folder beside them.
    std::int32_t WebPlayer{};
    // Picture pixels per frame pixel: 2 keeps slides sharp on high-density
    // screens, the movie's frame and layout unchanged.
    std::int32_t PixelRatio{};
    // The slides' hyperlinks and action buttons become clickable areas.
    std::int32_t Links{};
    // Slides drawn as vector shapes, text and pictures instead of one picture each.
    std::int32_t Vector{};
    // Not stored: threads drawing one presentation's pictures, 0 for one per
    // processor; presentations converted side by side share the processors.
    std::int32_t PictureThreads = 0;
    // Ends with "/".
    std::string TempPath;
    std::string OutputDir;
};

// The frame sizes a movie can have, each way, in pixels: the movie's
// rectangles and the players' stage are only sound within these.
inline constexpr std::int32_t kMinFrameSize = 16;
inline constexpr std::int32_t kMaxFrameSize = 2048;

// Whether width x height is a frame a movie can have.
constexpr bool FrameSizeAllowed(std::int32_t width, std::int32_t height)
{
    return width >= kMinFrameSize && width <= kMaxFrameSize && height >= kMinFrameSize && height <= kMaxFrameSize;
}

// The message that refuses a frame outside those sizes.
std::string FrameSizeRefusal(std::int32_t width, std::int32_t height);

// One integer option: its stored name, its default, its field, the values a
// user may give it and what it means, for every place that names or explains it.
struct IntOption {
    const char* name;
    std::int32_t defaultValue;
    std::int32_t ConversionSettings::*field;
    std::int32_t minValue;
    std::int32_t maxValue;
    const char* meaning;
};

// The integer options in record order: the only place their defaults and
// ranges are typed.
inline constexpr IntOption kIntOptions[] = {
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
    {"PixelRatio", 1, &ConversionSettings::PixelRatio, 1, 2,
     "2 makes the slide pictures at twice the frame's pixels, sharp on high-density screens"},
    {"Links", 1, &ConversionSettings::Links, 0, 1, "1 makes the slides' links and action buttons clickable in the movie"},
    {"Vector", 0, &ConversionSettings::Vector, 0, 1,
     "1 draws the slides as vector shapes, text and pictures, sharp at any size; 0 as one picture each"},
};

inline ConversionSettings::ConversionSettings()
{
    for (const IntOption& o : kIntOptions)
        this->*(o.field) = o.defaultValue;
}

// The option of a name the code spells out, found while compiling: a name
// that is not in the table does not compile.
consteval const IntOption& Option(std::string_view name)
{
    for (const IntOption& o : kIntOptions) {
        if (name == o.name)
            return o;
    }
    throw "no option of that name";
}

// The option of a name given at run time (--set NAME=VALUE), or null.
const IntOption* FindIntOption(const std::string& name);

// The values a user may give the option, in words: "0 or 1", "16 to 2048".
std::string AllowedValues(const IntOption& option);
bool IsAllowed(const IntOption& option, std::int32_t value);

// A fresh snapshot from the store with the cross-option rules applied;
// OutputDir is the folder the caller shows, not the stored one. A stored
// value the snapshot had to replace is told in notes, one line each.
void LoadConversionSettings(const SettingsStore& store, const std::string& outputFolder, ConversionSettings& out,
                            std::vector<std::string>* notes = nullptr);

// The name the output folder is stored under.
inline constexpr const char* kOutputDirSetting = "OutputDir";

// The stored output folder; the default one when none or an empty one is stored.
std::string StoredOutputDir(const SettingsStore& store);

// The temporary folder, always ending with "/".
std::string TemporaryFolder();

// The user's documents folder followed by "/Quillant".
std::string DefaultOutputDir();

} // namespace slidewell
