/*
 * Builds a placeable Windows metafile in memory. Each drawing or state call appends one record of
 * 16-bit words to records_, and Finish wraps those records in the placeable header, the metafile
 * header and an end record, then returns little-endian bytes. Record is the one place a record is
 * framed, and it also tracks the largest record size that the header needs. Create* calls hand out
 * object-table slots through TakeSlot and DeleteObject frees them, so slots_.size() at Finish is
 * the table size the header reports. Finish is const and can run at any time; calls after it keep
 * appending.
 */
#include "image/WmfWriter.h"

#include "base/LittleEndian.h"

#include <algorithm>

namespace slidewell {

namespace {
// Key word that opens the placeable header; Finish writes it low half first.
constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;

// Keeps the low 16 bits of a value as one file word. Negative values wrap, so W(-1) is 0xFFFF, and
// anything above 16 bits loses its high part.
std::uint16_t W(int v) { return static_cast<std::uint16_t>(v & 0xFFFF); }
} // namespace

WmfWriter::WmfWriter(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom,
                     std::uint16_t unitsPerInch)
    : left_(left), top_(top), right_(right), bottom_(bottom), unitsPerInch_(unitsPerInch)
{
}

// The size also counts the three framing words. SetWindowOrg's two parameters give 5 words, stored
// as 5, 0, 0x020B, y, x.
void WmfWriter::Record(std::uint16_t function, const std::vector<std::uint16_t>& params)
{
    // Record layout: size in 16-bit words (32 bits), function, parameters.
    std::uint32_t words = 3 + static_cast<std::uint32_t>(params.size());
    records_.push_back(W(words));
    records_.push_back(W(words >> 16));
    records_.push_back(function);
    records_.insert(records_.end(), params.begin(), params.end());
    // The header's largest-record field comes from this running maximum. It starts at 3, the size
    // of the end record that Finish adds.
    maxRecordWords_ = std::max(maxRecordWords_, words);
}

// Points are stored y before x in these records.
void WmfWriter::SetWindowOrg(int x, int y) { Record(0x020B, {W(y), W(x)}); }
void WmfWriter::SetWindowExt(int x, int y) { Record(0x020C, {W(y), W(x)}); }
void WmfWriter::SetViewportOrg(int x, int y) { Record(0x020D, {W(y), W(x)}); }
void WmfWriter::SetViewportExt(int x, int y) { Record(0x020E, {W(y), W(x)}); }
void WmfWriter::SetMapMode(int mode) { Record(0x0103, {W(mode)}); }
void WmfWriter::SetBkMode(int mode) { Record(0x0102, {W(mode)}); }
// The 32-bit colour is split low word first, so red and green share the first parameter and blue
// sits in the low byte of the second.
void WmfWriter::SetBkColor(std::uint32_t c) { Record(0x0201, {W(c), W(c >> 16)}); }
void WmfWriter::SetTextColor(std::uint32_t c) { Record(0x0209, {W(c), W(c >> 16)}); }
void WmfWriter::SetTextAlign(int align) { Record(0x012E, {W(align)}); }
void WmfWriter::SetPolyFillMode(int mode) { Record(0x0106, {W(mode)}); }
void WmfWriter::SaveDC() { Record(0x001E, {}); }
void WmfWriter::RestoreDC(int which) { Record(0x0127, {W(which)}); }

// Returns the lowest free table index and grows the table only when none is free. The format puts
// each new object in the lowest free entry of a player's table, so the numbers match.
int WmfWriter::TakeSlot()
{
    auto free = std::find(slots_.begin(), slots_.end(), false);
    if (free != slots_.end()) {
        *free = true;
        return static_cast<int>(free - slots_.begin());
    }
    slots_.push_back(true);
    return static_cast<int>(slots_.size() - 1);
}

int WmfWriter::CreatePen(int style, int width, std::uint32_t c)
{
    // The pen width is written as a point whose second coordinate is 0. The record goes out before
    // the slot is taken, so the slot follows the order of creation.
    Record(0x02FA, {W(style), W(width), 0, W(c), W(c >> 16)});
    return TakeSlot();
}

int WmfWriter::CreateBrush(int style, std::uint32_t c, int hatch)
{
    Record(0x02FC, {W(style), W(c), W(c >> 16), W(hatch)});
    return TakeSlot();
}

int WmfWriter::CreateFont(int height, int weight, bool italic, const std::string& face)
{
    // LOGFONT with 16-bit fields: height, width, escapement, orientation, weight,
    // then bytes italic, underline, strike-out, charset, precisions, quality, pitch.
    std::vector<std::uint16_t> p{W(height), 0, 0, 0, W(weight),
                                 W(italic ? 1 : 0), 0, 0, 0};
    // The face name is cut to 31 bytes and NUL-terminated, then padded to an even length so it
    // packs into whole words, first byte in the low half. A 5-byte name becomes 6 bytes, or 3
    // words.
    std::string name = face.substr(0, 31);
    name.push_back('\0');
    if (name.size() % 2)
        name.push_back('\0');
    for (std::size_t i = 0; i < name.size(); i += 2)
        p.push_back(W(static_cast<unsigned char>(name[i]) | static_cast<unsigned char>(name[i + 1]) << 8));
    Record(0x02FB, p);
    return TakeSlot();
}

void WmfWriter::SelectObject(int slot) { Record(0x012D, {W(slot)}); }

void WmfWriter::DeleteObject(int slot)
{
    Record(0x01F0, {W(slot)});
    // An out-of-range slot still writes the record but frees nothing.
    if (slot >= 0 && static_cast<std::size_t>(slot) < slots_.size())
        slots_[slot] = false;
}

void WmfWriter::Rectangle(int l, int t, int r, int b) { Record(0x041B, {W(b), W(r), W(t), W(l)}); }

void WmfWriter::RoundRect(int l, int t, int r, int b, int w, int h)
{
    Record(0x061C, {W(h), W(w), W(b), W(r), W(t), W(l)});
}

void WmfWriter::Ellipse(int l, int t, int r, int b) { Record(0x0418, {W(b), W(r), W(t), W(l)}); }

void WmfWriter::Polygon(const std::vector<std::pair<int, int>>& points)
{
    // The point count comes first, then each point x before y, which is the reverse of the
    // single-point records.
    std::vector<std::uint16_t> p{W(static_cast<int>(points.size()))};
    for (auto [x, y] : points) {
        p.push_back(W(x));
        p.push_back(W(y));
    }
    Record(0x0324, p);
}

void WmfWriter::Polyline(const std::vector<std::pair<int, int>>& points)
{
    std::vector<std::uint16_t> p{W(static_cast<int>(points.size()))};
    for (auto [x, y] : points) {
        p.push_back(W(x));
        p.push_back(W(y));
    }
    Record(0x0325, p);
}

void WmfWriter::PolyPolygon(const std::vector<std::vector<std::pair<int, int>>>& polygons)
{
    // The polygon count comes first, then one point count per polygon, then every point of every
    // polygon in order.
    std::vector<std::uint16_t> p{W(static_cast<int>(polygons.size()))};
    for (const auto& poly : polygons)
        p.push_back(W(static_cast<int>(poly.size())));
    for (const auto& poly : polygons)
        for (auto [x, y] : poly) {
            p.push_back(W(x));
            p.push_back(W(y));
        }
    Record(0x0538, p);
}

void WmfWriter::MoveTo(int x, int y) { Record(0x0214, {W(y), W(x)}); }
void WmfWriter::LineTo(int x, int y) { Record(0x0213, {W(y), W(x)}); }

void WmfWriter::PushText(std::vector<std::uint16_t>& params, const std::string& text)
{
    // Packs two bytes per word, the first in the low half. An odd final byte gets a zero high
    // half, so 3 bytes make 2 words.
    for (std::size_t i = 0; i < text.size(); i += 2) {
        unsigned lo = static_cast<unsigned char>(text[i]);
        unsigned hi = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        params.push_back(W(lo | hi << 8));
    }
}

void WmfWriter::TextOut(int x, int y, const std::string& text)
{
    // The byte length comes first, then the text padded to whole words, and y and x only after the
    // text.
    std::vector<std::uint16_t> p{W(static_cast<int>(text.size()))};
    PushText(p, text);
    p.push_back(W(y));
    p.push_back(W(x));
    Record(0x0521, p);
}

void WmfWriter::ExtTextOut(int x, int y, const std::string& text)
{
    // The position comes first here, then the byte length and an options word of 0, with the text
    // last.
    std::vector<std::uint16_t> p{W(y), W(x), W(static_cast<int>(text.size())), 0};
    PushText(p, text);
    Record(0x0A32, p);
}

std::vector<std::uint8_t> WmfWriter::Finish() const
{
    std::vector<std::uint16_t> words;
    // Placeable header: key, handle, bounding box, units per inch, reserved, checksum.
    words.push_back(W(kPlaceableKey));
    words.push_back(W(kPlaceableKey >> 16));
    words.push_back(0);
    words.push_back(W(left_));
    words.push_back(W(top_));
    words.push_back(W(right_));
    words.push_back(W(bottom_));
    words.push_back(unitsPerInch_);
    words.push_back(0);
    words.push_back(0);
    // The checksum is the XOR of the ten header words written before it.
    std::uint16_t checksum = 0;
    for (std::uint16_t w : words)
        checksum ^= w;
    words.push_back(checksum);

    // Metafile header (9 words): type 1 (memory), header size, version 3.0,
    // total size in words, object slots, largest record, unused parameter count.
    std::uint32_t total = 9 + static_cast<std::uint32_t>(records_.size()) + 3;
    words.insert(words.end(), {1, 9, 0x0300, W(total), W(total >> 16),
                               W(static_cast<int>(slots_.size())), W(maxRecordWords_), W(maxRecordWords_ >> 16), 0});
    words.insert(words.end(), records_.begin(), records_.end());
    words.insert(words.end(), {3, 0, 0}); // end of file record

    std::vector<std::uint8_t> bytes;
    bytes.reserve(words.size() * 2);
    // Each word becomes two bytes, low byte first.
    for (std::uint16_t w : words)
        AppendLe16(bytes, w);
    return bytes;
}

} // namespace slidewell
