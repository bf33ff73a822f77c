#pragma once
// The conversion options as one flat record, fields named after their stored values.

#include <cstdint>
#include <string>
#include <vector>

namespace slidewell {

class SettingsStore;

struct ConversionSettings {
    std::int32_t BlankEnd = 0;
    std::int32_t UnProtect = 0;
    std::int32_t NoPrint = 0;
    std::int32_t Align = 0;
    std::int32_t OpenDest = 1;
    std::int32_t Scale = 0;
    std::int32_t Notes = 0;
    std::int32_t GenAutorun = 0;
    std::int32_t GenHTML = 1;
    std::int32_t SplitPPT = 0;
    std::int32_t UseTitle = 1;
    std::int32_t Fade = 1;
    std::int32_t InsHelp = 0;
    std::int32_t Delay = 3;
    // Radio index: 0 takes the presentation's timings, 1 the fixed Delay.
    std::int32_t UsePptTime = 0;
    // Radio index: 0 shows the navigation panel, 1 hides it.
    std::int32_t ShowNav = 1;
    std::int32_t AutoStart = 0;
    std::int32_t Loop = 0;
    std::int32_t Width = 640;
    std::int32_t Height = 480;
    std::int32_t JpgQlt = 90;
    std::int32_t SharpFont = 1;
    // Pages also load a Flash Player emulator from a folder beside them.
    std::int32_t WebPlayer = 0;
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

// The 23 integer options in record order.
extern const IntOption kIntOptions[23];

// The option of that stored name, or null.
const IntOption* FindIntOption(const std::string& name);

// The values a user may give the option, in words: "0 or 1", "16 to 2048".
std::string AllowedValues(const IntOption& option);
bool IsAllowed(const IntOption& option, std::int32_t value);

// A fresh snapshot from the store with the cross-option rules applied;
// OutputDir is the folder the caller shows, not the stored one. A stored
// value the snapshot had to replace is told in notes, one line each.
void LoadConversionSettings(const SettingsStore& store, const std::string& outputFolder, ConversionSettings& out,
                            std::vector<std::string>* notes = nullptr);

// The stored output folder; the default one when none or an empty one is stored.
std::string StoredOutputDir(const SettingsStore& store);

// The temporary folder, always ending with "/".
std::string TemporaryFolder();

// The user's documents folder followed by "/Quillant".
std::string DefaultOutputDir();

} // namespace slidewell
