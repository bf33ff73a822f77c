#pragma once
// Writes placeable Windows metafiles record by record. Used at build time to
// make the pages the program carries, and by tests to make metafile inputs.

#include <cstdint>
#include <string>
#include <vector>

namespace slidewell {

class WmfWriter {
public:
    // Bounding box in metafile units and the units per inch of the placeable header.
    WmfWriter(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom,
              std::uint16_t unitsPerInch);

    // GDI colour values: red in the low byte.
    static constexpr std::uint32_t Rgb(int r, int g, int b)
    {
        return std::uint32_t(r & 255) | std::uint32_t(g & 255) << 8 | std::uint32_t(b & 255) << 16;
    }

    void SetWindowOrg(int x, int y);
    void SetWindowExt(int x, int y);
    void SetViewportOrg(int x, int y);
    void SetViewportExt(int x, int y);
    void SetMapMode(int mode);
    void SetBkMode(int mode);
    void SetBkColor(std::uint32_t colour);
    void SetTextColor(std::uint32_t colour);
    void SetTextAlign(int align);
    void SetPolyFillMode(int mode);
    void SaveDC();
    void RestoreDC(int which);

    // Each Create* returns the object's slot in the metafile's object table.
    int CreatePen(int style, int width, std::uint32_t colour);
    int CreateBrush(int style, std::uint32_t colour, int hatch = 0);
    int CreateFont(int height, int weight, bool italic, const std::string& face);
    void SelectObject(int slot);
    void DeleteObject(int slot);

    void Rectangle(int left, int top, int right, int bottom);
    void RoundRect(int left, int top, int right, int bottom, int width, int height);
    void Ellipse(int left, int top, int right, int bottom);
    void Polygon(const std::vector<std::pair<int, int>>& points);
    void Polyline(const std::vector<std::pair<int, int>>& points);
    void PolyPolygon(const std::vector<std::vector<std::pair<int, int>>>& polygons);
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void TextOut(int x, int y, const std::string& text);
    void ExtTextOut(int x, int y, const std::string& text);

    // Any record, for tests that need unusual or broken ones.
    void Record(std::uint16_t function, const std::vector<std::uint16_t>& params);

    // The whole file: placeable header, metafile header, records, end record.
    std::vector<std::uint8_t> Finish() const;

private:
    int TakeSlot();
    static void PushText(std::vector<std::uint16_t>& params, const std::string& text);

    std::int16_t left_, top_, right_, bottom_;
    std::uint16_t unitsPerInch_;
    std::vector<std::uint16_t> records_;
    std::vector<bool> slots_;
    std::uint32_t maxRecordWords_ = 3;
};

} // namespace slidewell
