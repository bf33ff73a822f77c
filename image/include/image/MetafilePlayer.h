#pragma once
// Plays Windows metafile records (WMF and EMF) with cairo. Unknown records are
// skipped; damaged ones end the playback without touching memory outside the data.
// A playback does bounded work: a few hundred bytes of records must not keep
// the program drawing for minutes, nor a Ctrl-C wait for the end.

#include <cstddef>
#include <cstdint>

typedef struct _cairo cairo_t;

namespace slidewell {

struct MetafileFrame {
    // The logical rectangle that fills the picture (the placeable bounding box
    // for a WMF, the header's bounds for an EMF).
    double left = 0, top = 0, right = 1, bottom = 1;
    // Size of the picture in pixels.
    double width = 1, height = 1;
};

// The work one playback may do: records played, and paint, counted as the
// picture pixels each drawing's bounds cover, the rows its edges cross and a
// fixed cost per drawing call.
inline constexpr std::uint64_t kMaxMetafileRecords = 1'000'000;
inline constexpr double kPaintPerPicturePixel = 128;
inline constexpr double kLeastPaint = 256.0 * 1024 * 1024;
double PaintBudget(double width, double height);

enum class Playback { Finished, OverBudget, Cancelled };

// data starts at the 18-byte metafile header (after any placeable header).
Playback PlayWindowsMetafile(cairo_t* cr, const std::uint8_t* data, std::size_t size, const MetafileFrame& frame);

// data starts at the EMR_HEADER record.
Playback PlayEnhancedMetafile(cairo_t* cr, const std::uint8_t* data, std::size_t size, const MetafileFrame& frame);

} // namespace slidewell
