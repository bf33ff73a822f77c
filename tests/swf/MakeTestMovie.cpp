// Writes a movie of solid-colour slides for the player tests:
//   slidewell_test_movie OUT.swf [Name=value ...] [timings=3,4,2] RRGGBB...
// Name=value sets an integer option of the conversion settings. With
//   slidewell_test_movie --layout OUT.json
// it writes the ids the movie's characters take, for the player tests.

#include "settings/ConversionSettings.h"
#include "tests/support/RecordingMessages.h"
#include "tests/support/TestJpeg.h"
#include "tests/swf/TestMovie.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

using namespace slidewell;

int main(int argc, char** argv)
{
    // Both forms need at least two arguments, so --layout also needs its output path.
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUT.swf [Name=value ...] [timings=a,b,...] RRGGBB...\n", argv[0]);
        return 2;
    }
    if (std::string(argv[1]) == "--layout") {
        // Each slide id is perSlide * i + its base.
        const int player = test::PlayerCharacters();
        std::ofstream out(argv[2], std::ios::trunc);
        // The bases are those of index 0, and perSlide is written as the literal 2.
        out << "{\n  \"playerCharacters\": " << player << ",\n  \"slideIds\": {\"perSlide\": 2, \"bitmap\": "
            << test::SlideBitmapId(0) << ", \"shape\": " << test::SlideShapeId(0) << ", \"sprite\": "
            << test::SlidesSpriteId(0) << "}\n}\n";
        return out ? 0 : 1;
    }
    ConversionSettings settings;
    std::vector<std::int32_t> timings;
    std::vector<test::ByteVector> jpegs;
    std::vector<std::uint32_t> colours;
    // Arguments after the output path are read in order: one without '=' is a slide colour, the
    // rest are timings or integer options.
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto eq = arg.find('=');
        if (eq == std::string::npos) {
            // Read as hexadecimal, so "FF0000" gives 0xFF0000; std::stoul throws on text with no
            // hex digits.
            colours.push_back(static_cast<std::uint32_t>(std::stoul(arg, nullptr, 16)));
            continue;
        }
        const std::string name = arg.substr(0, eq), value = arg.substr(eq + 1);
        if (name == "timings") {
            std::istringstream in(value);
            // "timings=3,4,2" appends 3, 4 and 2 in that order.
            for (std::string t; std::getline(in, t, ',');)
                timings.push_back(std::stoi(t));
        } else if (const IntOption* option = FindIntOption(name)) {
            // FindIntOption maps the name to a pointer to an integer member of ConversionSettings,
            // so any known option is set without a case per name.
            settings.*(option->field) = std::stoi(value);
        } else {
            std::fprintf(stderr, "unknown option %s\n", name.c_str());
            return 2;
        }
    }
    // The JPEGs are made only after every argument is read, so Width and Height apply to all
    // slides whatever order the arguments came in.
    for (std::uint32_t c : colours)
        jpegs.push_back(test::SolidJpeg(settings.Width, settings.Height, c));
    test::RecordingMessages messages;
    const test::ByteVector movie = test::AssembleTestMovie(settings, timings, jpegs, messages);
    // An empty movie marks failure; the recorded messages are the only explanation, so they go to
    // stderr.
    if (movie.empty()) {
        for (const auto& m : messages.shown)
            std::fprintf(stderr, "%s\n", m.c_str());
        return 1;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(movie.data()), static_cast<std::streamsize>(movie.size()));
    // Returns 1 when opening or writing the file failed.
    return out ? 0 : 1;
}
