// Makes a movie from a PDF file's pages, as the slide export would, and
// draws the pages as references for the player tests:
//   make_vector_movie PDF OUT.swf vector|pictures [REF_PREFIX]
// writes OUT.swf (640 x 480 frame) and, with REF_PREFIX, REF_PREFIX-P-S.ppm:
// page P (from 1) drawn by poppler at S (1 or 4) times the frame.

#include "tests/support/RecordingMessages.h"
#include "export/PdfPages.h"
#include "export/SlideFrames.h"
#include "export/VectorFrames.h"
#include "settings/ConversionSettings.h"
#include "swf/MovieAssembly.h"
#include "swf/MovieWriter.h"
#include "swf/PlayerConfig.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

using namespace slidewell;

namespace {

// Writes a binary P6 image: each source pixel is 4 bytes with blue first, so bytes 2, 1 and 0 give
// red, green and blue, and the fourth byte is dropped. Rows start stride bytes apart, which can be
// more than width * 4. The result is the stream's state after the last write.
bool WritePpm(const std::string& path, const DrawnPage& page)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "P6\n" << page.width << " " << page.height << "\n255\n";
    for (int y = 0; y < page.height; ++y) {
        const std::uint8_t* p = page.pixels.get() + std::size_t(y) * page.stride;
        for (int x = 0; x < page.width; ++x, p += 4) {
            const char rgb[3] = {char(p[2]), char(p[1]), char(p[0])};
            out.write(rgb, 3);
        }
    }
    return bool(out);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s PDF OUT.swf vector|pictures [REF_PREFIX]\n", argv[0]);
        return 2;
    }
    // Any route other than "vector" works as "pictures": the vector drawing is skipped and frames
    // stays empty until DrawSlideFrames.
    const std::string pdf = argv[1], movie = argv[2], route = argv[3];
    constexpr int kWidth = 640, kHeight = 480;
    std::string error;
    std::unique_ptr<PdfPages> pages = PdfPages::Open(pdf, error);
    if (!pages) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const FrameFormat frame{kWidth, kHeight, 90};
    std::vector<SlideFrame> frames;
    std::vector<std::string> warnings;
    // The vector route draws first and prints its warnings; DrawSlideFrames then runs for both
    // routes on the same frames list.
    if (route == "vector" && !DrawVectorFrames(pdf, kWidth, kHeight, frame, 0, frames, warnings, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    for (const std::string& w : warnings)
        std::printf("%s\n", w.c_str());
    if (!DrawSlideFrames(*pages, kWidth, kHeight, frame, 0, frames, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // Only the frame size is set; every other setting keeps its default.
    ConversionSettings settings;
    settings.Width = kWidth;
    settings.Height = kHeight;
    ReadyFrames source(frames);
    std::vector<std::uint8_t> bytes;
    test::RecordingMessages messages;
    if (!AssembleMovie(DescribeMovie(settings, {}), source, bytes, messages)) {
        std::fprintf(stderr, "the movie could not be made\n");
        return 1;
    }
    std::ofstream(movie, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(bytes.data()),
                                                                     std::streamsize(bytes.size()));
    // With REF_PREFIX, each page is drawn at 640 x 480 and at 2560 x 1920. For example, the second
    // page at four times becomes PREFIX-2-4.ppm. The first page that fails ends the run with 1.
    if (argc > 4) {
        for (int i = 0; i < pages->Count(); ++i)
            for (int scale : {1, 4}) {
                DrawnPage page;
                if (!pages->Draw(i, kWidth * scale, kHeight * scale, page, error)
                    || !WritePpm(std::string(argv[4]) + "-" + std::to_string(i + 1) + "-" + std::to_string(scale)
                                     + ".ppm",
                                 page)) {
                    std::fprintf(stderr, "page %d could not be drawn\n", i + 1);
                    return 1;
                }
            }
    }
    return 0;
}
