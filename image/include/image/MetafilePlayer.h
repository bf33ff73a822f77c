#pragma once
// Plays Windows metafile records (WMF and EMF) with cairo. Unknown records are
// skipped; damaged ones end the playback without touching memory outside the data.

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

// data starts at the 18-byte metafile header (after any placeable header).
void PlayWindowsMetafile(cairo_t* cr, const std::uint8_t* data, std::size_t size, const MetafileFrame& frame);

// data starts at the EMR_HEADER record.
void PlayEnhancedMetafile(cairo_t* cr, const std::uint8_t* data, std::size_t size, const MetafileFrame& frame);

} // namespace slidewell
