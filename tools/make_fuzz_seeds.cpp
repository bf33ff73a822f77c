// Writes the small seed inputs of the image fuzz targets, all made by our own
// code: BMP variants, JPEG files, metafiles and project files.
//
//   slidewell_make_fuzz_seeds <output folder> <help page.wmf> <end page.wmf>

#include "base/LittleEndian.h"
#include "image/ImageStream.h"
#include "image/RasterImage.h"
#include "image/WmfWriter.h"
#include "settings/ProjectFile.h"
#include "tests/image/ImageTestUtil.h"
#include "tests/support/TestJpeg.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace slidewell;
using test::BmpFile;
using test::Bytes;
using test::InfoHeader;
namespace fs = std::filesystem;

namespace {

// Creates or truncates the file in binary mode, so running the tool again replaces earlier seeds.
void Write(const fs::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The encoder hands back a buffer that is copied and then released with std::free. If encoding
// fails, the empty vector comes back and the caller writes an empty seed file.
std::vector<std::uint8_t> Encode(RasterImage& image, ImageFormat format)
{
    std::uint8_t* buffer = nullptr;
    std::size_t size = 0;
    if (!image.EncodeToBuffer(buffer, size, format))
        return {};
    std::vector<std::uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

// Packs x*40 into the low byte, y*60 into the next byte and (x+y)*20 into the third. At x=4, y=2
// that gives 160, 120 and 120, so 0x7878A0. Eight-bit images get a grey palette first.
void Gradient(RasterImage& image, int w, int h, unsigned depth)
{
    image.Allocate(w, h, depth, ImageFormat::Unknown);
    if (depth == 8)
        image.FillGreyPalette();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.WritePixel(x, y, std::uint32_t(x * 40) | std::uint32_t(y * 60) << 8 | std::uint32_t((x + y) * 20) << 16);
}

void BmpSeeds(const fs::path& dir)
{
    RasterImage colour;
    Gradient(colour, 5, 3, 24);
    Write(dir / "rgb24.bmp", Encode(colour, ImageFormat::Bmp));
    RasterImage grey;
    Gradient(grey, 7, 3, 8);
    Write(dir / "grey8.bmp", Encode(grey, ImageFormat::Bmp));

    // Each palette entry takes four bytes. pal16 steps each channel by 0x11 from black to 0xFFFFFF
    // at i=15, pal2 holds black and white, and pal256 is a full grey ramp.
    Bytes pal16, pal2, pal256;
    for (int i = 0; i < 16; ++i)
        pal16.u32(std::uint32_t(i) * 0x111111);
    pal2.u32(0).u32(0xFFFFFF);
    for (int i = 0; i < 256; ++i)
        pal256.u32(std::uint32_t(i) * 0x010101);
    // These files are built byte by byte with BmpFile rather than through the encoder. Each row of
    // pixel bytes is padded to a multiple of four, so a row of three 4-bit pixels takes one u32.
    Write(dir / "four.bmp", BmpFile(InfoHeader(3, 2, 4, 0), pal16, Bytes().u32(0x00003412).u32(0x00006587)));
    Write(dir / "mono.bmp", BmpFile(InfoHeader(9, 2, 1, 0), pal2, Bytes().u32(0x0080AA55).u32(0x00800F0F)));
    Write(dir / "rle8.bmp", BmpFile(InfoHeader(8, 3, 8, 1), pal256,
                                Bytes().u8(3).u8(5).u8(0).u8(3).u8(7).u8(8).u8(9).u8(0).u8(0).u8(0).u8(0).u8(2).u8(2).u8(1).u8(9).u8(4).u8(0).u8(1)));
    Write(dir / "rle4.bmp", BmpFile(InfoHeader(8, 2, 4, 2), pal16, Bytes().u8(5).u8(0x12).u8(0).u8(3).u8(0x34).u8(0x50).u8(0).u8(0).u8(8).u8(0xAB).u8(0).u8(1)));
    // Two rows of two 16-bit pixels fill exactly four bytes each, so these rows need no padding.
    Write(dir / "rgb555.bmp", BmpFile(InfoHeader(2, 2, 16, 0), {}, Bytes().u16(0x7FFF).u16(0x7C00).u16(0x03E0).u16(0x001F)));
    // The three masks are the 5-6-5 red, green and blue fields. The 3-pixel row takes six bytes
    // plus two bytes of zero padding.
    Write(dir / "rgb565.bmp", BmpFile(InfoHeader(3, 1, 16, 3), Bytes().u32(0xF800).u32(0x07E0).u32(0x001F),
                                  Bytes().u16(0xFFFF).u16(0x07E0).u16(0x001F).u16(0)));
    Write(dir / "rgb32.bmp", BmpFile(InfoHeader(2, 1, 32, 0), {}, Bytes().u32(0x00112233).u32(0x00445566)));
    // A negative height marks rows stored top row first, as BMP allows.
    Write(dir / "topdown.bmp", BmpFile(InfoHeader(2, static_cast<int>(-2), 24, 0), {},
                                   Bytes().u32(0x04030201).u32(0x00000605).u32(0x14131211).u32(0x00001615)));
    Bytes core;
    // A 12-byte core header with 16-bit fields: width 2, height 1, one plane and 8 bits per pixel.
    // Its palette uses three-byte entries instead of four.
    core.u32(12).u16(2).u16(1).u16(1).u16(8);
    Bytes pal3;
    for (int i = 0; i < 256; ++i)
        pal3.u8(i).u8(i).u8(255 - i);
    // One row of two index bytes plus two padding bytes.
    Write(dir / "core.bmp", BmpFile(core, pal3, Bytes().u8(1).u8(200).u16(0)));
    // A DIB with no file header and no palette, where the info header is followed directly by two
    // u32 of pixel data.
    Bytes bare = InfoHeader(2, 1, 24, 0);
    bare.u32(0x00FF00FF).u32(0x0000FF00);
    Write(dir / "bare.dib", bare.data);
}

// Made by the JPEG library itself: the program's writer makes neither CMYK
// nor progressive files.
std::vector<std::uint8_t> LibraryJpeg(int components, bool progressive)
{
    // A width of 17 and a height of 9 are not multiples of 8, so the blocks at the edges are
    // partial.
    return test::EncodeTestJpeg({.width = 17, .height = 9, .components = components, .progressive = progressive,
                                 .restartInterval = 1},
                                [components](int x, int y, int k) {
                                    // Samples wrap in the uint8_t cast. For three components at
                                    // x=1, y=0, k=0 the value is 3*13 = 39.
                                    return static_cast<std::uint8_t>((x * components + k) * 13 + y * 29);
                                });
}

void JpegSeeds(const fs::path& dir)
{
    RasterImage colour;
    Gradient(colour, 16, 12, 24);
    colour.jpegQuality = 50;
    const auto rgb = Encode(colour, ImageFormat::Jpeg);
    Write(dir / "rgb.jpg", rgb);
    RasterImage grey;
    Gradient(grey, 16, 8, 8);
    Write(dir / "grey.jpg", Encode(grey, ImageFormat::Jpeg));
    Write(dir / "cmyk.jpg", LibraryJpeg(4, false));
    Write(dir / "progressive.jpg", LibraryJpeg(3, true));
    // Keeps the first three quarters of the bytes, for example 750 of a 1000-byte file, so the
    // data ends early.
    Write(dir / "truncated.jpg", std::vector<std::uint8_t>(rgb.begin(), rgb.begin() + static_cast<long>(rgb.size() * 3 / 4)));

    // An EXIF block (resolution 300 per inch, a sub-directory link) and a comment.
    Bytes tiff;
    // Little-endian TIFF header with its first directory at offset 8 and four entries of 12 bytes
    // each. Each entry holds a tag, a type, a count, and a value or an offset measured from the
    // "II".
    tiff.u8('I').u8('I').u16(42).u32(8).u16(4);
    // The offsets add up: 10 bytes of header and count plus 48 bytes of entries plus the 4-byte
    // next-directory link end at 62. The first 300/1 rational sits there, the second at 70 and the
    // sub-directory at 78.
    tiff.u16(282).u16(5).u32(1).u32(62);
    tiff.u16(283).u16(5).u32(1).u32(70);
    tiff.u16(296).u16(3).u32(1).u32(2);
    tiff.u16(0x8769).u16(4).u32(1).u32(78);
    tiff.u32(0).u32(300).u32(1).u32(300).u32(1);
    // The sub-directory has one entry whose four undefined bytes fit inside the entry itself,
    // followed by a zero link that ends the chain.
    tiff.u16(1).u16(0x9000).u16(7).u32(4).u32(0x30323230).u32(0);
    Bytes seg;
    // A JPEG segment length counts its own two bytes, the six-byte identifier and the TIFF data,
    // but not the marker. Here that is 2 + 6 + 96 = 104.
    std::size_t length = 2 + 6 + tiff.data.size();
    // Written high byte first because JPEG lengths are big-endian, so the value must fit in 16
    // bits.
    seg.u8(0xFF).u8(0xE1).u8(static_cast<unsigned>(length >> 8)).u8(static_cast<unsigned>(length));
    seg.raw({'E', 'x', 'i', 'f', 0, 0}).raw(tiff.data);
    // A comment segment whose length of 7 is its two length bytes plus the five text bytes.
    seg.u8(0xFF).u8(0xFE).u8(0).u8(7).raw({'s', 'e', 'e', 'd', '!'});
    // Spliced in right after the two-byte start-of-image marker, ahead of every segment the
    // encoder wrote.
    std::vector<std::uint8_t> exif(rgb.begin(), rgb.begin() + 2);
    exif.insert(exif.end(), seg.data.begin(), seg.data.end());
    exif.insert(exif.end(), rgb.begin() + 2, rgb.end());
    Write(dir / "exif.jpg", exif);
}

void MetafileSeeds(const fs::path& dir, const char* help, const char* end)
{
    // copy_file throws if a source cannot be copied, which ends the run before the project seeds
    // are written.
    fs::copy_file(help, dir / "help.wmf", fs::copy_options::overwrite_existing);
    fs::copy_file(end, dir / "end.wmf", fs::copy_options::overwrite_existing);

    WmfWriter w(0, 0, 400, 300, 96);
    // Map mode 8 is the same anisotropic mode the pages tool uses.
    w.SetMapMode(8);
    w.SetWindowOrg(0, 0);
    w.SetWindowExt(400, 300);
    w.SetViewportOrg(0, 0);
    w.SetViewportExt(400, 300);
    // The matching RestoreDC(-1) after the drawing returns to this most recent save.
    w.SaveDC();
    int pen = w.CreatePen(1, 2, WmfWriter::Rgb(10, 20, 30));
    int brush = w.CreateBrush(0, WmfWriter::Rgb(200, 100, 0));
    int hatch = w.CreateBrush(2, WmfWriter::Rgb(0, 0, 200), 3);
    int font = w.CreateFont(24, 400, true, "Arial");
    w.SelectObject(pen);
    w.SelectObject(brush);
    w.Rectangle(10, 10, 100, 80);
    w.RoundRect(110, 10, 200, 80, 20, 20);
    w.SelectObject(hatch);
    w.Ellipse(210, 10, 300, 80);
    w.SetPolyFillMode(2);
    w.Polygon({{10, 100}, {60, 150}, {10, 150}});
    w.PolyPolygon({{{100, 100}, {150, 100}, {150, 150}}, {{110, 110}, {140, 110}, {140, 140}}});
    w.Polyline({{200, 100}, {250, 150}, {300, 100}});
    w.MoveTo(0, 290);
    w.LineTo(390, 290);
    w.SelectObject(font);
    w.SetTextColor(WmfWriter::Rgb(0, 128, 0));
    w.SetBkMode(2);
    w.SetBkColor(WmfWriter::Rgb(255, 255, 0));
    w.SetTextAlign(24);
    w.TextOut(20, 200, "Seed text");
    w.SetTextAlign(1);
    w.ExtTextOut(20, 240, "Moves the pen");
    // Two records are written raw, by function number and parameter list, rather than through a
    // named call.
    w.Record(0x0A32, {250, 20, 4, 6, 10, 230, 200, 260, 0x6261, 0x6463});
    w.Record(0x041F, {0x00FF, 0x0000, 5, 5});
    w.RestoreDC(-1);
    w.DeleteObject(font);
    Write(dir / "shapes.wmf", w.Finish());

    // An enhanced metafile with a pen, a brush, shapes and wide text.
    Bytes e;
    // A hand-built 88-byte enhanced metafile header: bounds, a frame of 3175 by 2381, signature
    // and version. It also holds the total size at offset 48, filled in last, four handle slots,
    // and the device and millimetre sizes.
    e.u32(1).u32(88).u32(0).u32(0).u32(120).u32(90).u32(0).u32(0).u32(3175).u32(2381);
    e.u32(0x464D4520).u32(0x10000).u32(0).u32(0).u16(4).u16(0).u32(0).u32(0).u32(0);
    e.u32(1024).u32(768).u32(320).u32(240);
    // Pen 1 and brush 2 go into the handle table and are then selected by those numbers.
    e.u32(38).u32(28).u32(1).u32(0).u32(3).u32(0).u32(0x000080);
    e.u32(39).u32(24).u32(2).u32(0).u32(0x00C0C0).u32(0);
    e.u32(37).u32(12).u32(1).u32(37).u32(12).u32(2);
    e.u32(43).u32(24).u32(5).u32(5).u32(60).u32(40);
    e.u32(42).u32(24).u32(60).u32(5).u32(115).u32(40);
    // A 16-bit polygon record of 40 bytes: 8 bytes of type and size, 16 of zero bounds, a count of
    // 3, and three points of four bytes each.
    e.u32(86).u32(40).u32(0).u32(0).u32(0).u32(0).u32(3).u16(5).u16(50).u16(30).u16(80).u16(5).u16(80);
    // The high bit marks a stock object rather than a handle from the table.
    e.u32(37).u32(12).u32(0x80000005);
    // The font record is 12 bytes of type, size and handle plus this 92-byte logical font. The
    // face name at offset 28 is stored as UTF-16, one ASCII byte and one zero per character, and
    // the zeros after it end the name.
    std::vector<std::uint8_t> logFont(92, 0);
    logFont[0] = 0xF0; logFont[1] = 0xFF; logFont[2] = 0xFF; logFont[3] = 0xFF; // height -16
    logFont[16] = 0x90; logFont[17] = 0x01;                              // weight 400
    const char* face = "Verdana";
    for (int i = 0; face[i]; ++i)
        logFont[28 + i * 2] = static_cast<std::uint8_t>(face[i]);
    e.u32(82).u32(12 + 92).u32(3).raw(logFont);
    e.u32(37).u32(12).u32(3);
    // The 84-byte text record has 36 bytes of type, size, bounds, graphics mode 1 and two zero
    // scales. Then come 40 bytes of layout (reference point, four characters, string offset 76
    // from the record start, no options, an empty rectangle, no spacing array) and eight bytes of
    // text.
    e.u32(84).u32(76 + 8).u32(0).u32(0).u32(0).u32(0).u32(1).u32(0).u32(0);
    e.u32(10).u32(60).u32(4).u32(76).u32(0).u32(0).u32(0).u32(0).u32(0).u32(0).u16('E').u16('M').u16('F').u16('!');
    // The end record: 20 bytes with no palette entries, a palette offset of 16, and its own size
    // repeated last.
    e.u32(14).u32(20).u32(0).u32(16).u32(20);
    std::uint32_t total = static_cast<std::uint32_t>(e.data.size());
    // Only the low 16 bits are stored. The upper half of the 32-bit size field stays zero from the
    // header, which is enough while the file stays under 65536 bytes.
    PutLe16(e.data.data() + 48, total);
    Write(dir / "shapes.emf", e.data);
}

} // namespace

void ProjectSeeds(const fs::path& dir)
{
    // Passes each string's bytes unchanged into the byte vector that Write takes.
    auto write = [&](const char* name, const std::string& bytes) {
        Write(dir / name, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    };
    write("one.sdj", EncodeProjectFile({"/home/u/Talks/Deck.ppt"}));
    write("none.sdj", EncodeProjectFile({}));
    // One entry is 304 characters long and another holds UTF-8 bytes beyond ASCII.
    const std::string three = EncodeProjectFile({"/a.pptx", std::string(300, 'p') + ".odp", "/T\xC3\xA4gliches.fodp"});
    write("three.sdj", three);
    // Drops the last five bytes so the final entry ends early.
    write("cut.sdj", three.substr(0, three.size() - 5));
    // The count claims more entries than follow.
    std::string lying = EncodeProjectFile({"/a.ppt"});
    lying[3] = 9;
    write("lying.sdj", lying);
}

int main(int argc, char** argv)
{
    // Exactly three arguments are required; a usage error exits with 2.
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <output folder> <help page> <end page>\n", argv[0]);
        return 2;
    }
    const fs::path root(argv[1]);
    // Also makes the root and succeeds when the folders already exist. This has to happen before
    // any seed is written, because Write creates no folders.
    for (const char* sub : {"bmp", "jpeg", "metafile", "project"})
        fs::create_directories(root / sub);
    BmpSeeds(root / "bmp");
    JpegSeeds(root / "jpeg");
    MetafileSeeds(root / "metafile", argv[2], argv[3]);
    ProjectSeeds(root / "project");
    return 0;
}
