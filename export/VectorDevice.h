#pragma once
// A poppler output device that turns one page's drawing calls into a vector
// slide: paths, glyph outlines, pictures, gradients and clips in slide units.
// What a movie cannot draw exactly stops it, with the reason.

#include "GlyphOutlines.h"
#include "swf/VectorSlide.h"

#include <OutputDev.h>
#include <memory>
#include <string>
#include <vector>

namespace slidewell {

class VectorDevice : public OutputDev {
public:
    // Opaque pictures that are not the PDF's own JPEG data are encoded at
    // jpegQuality; every picture is kept at most at maxPixelRatio pixels per
    // slide pixel.
    VectorDevice(int jpegQuality, double maxPixelRatio);
    ~VectorDevice() override;

    // Starts a slide of width x height pixels; the page is drawn at the dpi
    // that makes poppler's device space the slide's units.
    void Begin(int width, int height, XRef* xref);
    // The slide, or false with the reason it could not be drawn as vectors.
    bool Finish(VectorSlide& slide, std::string& reason);

    bool upsideDown() override { return true; }
    bool useDrawChar() override { return true; }
    bool interpretType3Chars() override { return true; }
    bool useTilingPatternFill() override { return true; }
    bool useShadedFills(int type) override { return type == 2 || type == 3; }

    void saveState(GfxState* state) override;
    void restoreState(GfxState* state) override;
    void fill(GfxState* state) override;
    void eoFill(GfxState* state) override;
    void stroke(GfxState* state) override;
    void clip(GfxState* state) override;
    void eoClip(GfxState* state) override;
    void clipToStrokePath(GfxState* state) override;
    bool tilingPatternFill(GfxState* state, Gfx* gfx, Catalog* cat, GfxTilingPattern* tPat, const double* mat, int x0,
                           int y0, int x1, int y1, double xStep, double yStep) override;
    bool functionShadedFill(GfxState* state, GfxFunctionShading* shading) override;
    bool axialShadedFill(GfxState* state, GfxAxialShading* shading, double tMin, double tMax) override;
    bool radialShadedFill(GfxState* state, GfxRadialShading* shading, double sMin, double sMax) override;
    bool gouraudTriangleShadedFill(GfxState* state, GfxGouraudTriangleShading* shading) override;
    bool patchMeshShadedFill(GfxState* state, GfxPatchMeshShading* shading) override;
    void drawChar(GfxState* state, double x, double y, double dx, double dy, double originX, double originY,
                  CharCode code, int nBytes, const Unicode* u, int uLen) override;
    void endTextObject(GfxState* state) override;
    void drawImageMask(GfxState* state, Object* ref, Stream* str, int width, int height, bool invert,
                       bool interpolate, bool inlineImg) override;
    void setSoftMaskFromImageMask(GfxState* state, Object* ref, Stream* str, int width, int height, bool invert,
                                  bool inlineImg, double* baseMatrix) override;
    void drawImage(GfxState* state, Object* ref, Stream* str, int width, int height, GfxImageColorMap* colorMap,
                   bool interpolate, const int* maskColors, bool inlineImg) override;
    void drawMaskedImage(GfxState* state, Object* ref, Stream* str, int width, int height,
                         GfxImageColorMap* colorMap, bool interpolate, Stream* maskStr, int maskWidth,
                         int maskHeight, bool maskInvert, bool maskInterpolate) override;
    void drawSoftMaskedImage(GfxState* state, Object* ref, Stream* str, int width, int height,
                             GfxImageColorMap* colorMap, bool interpolate, Stream* maskStr, int maskWidth,
                             int maskHeight, GfxImageColorMap* maskColorMap, bool maskInterpolate) override;
    void beginTransparencyGroup(GfxState* state, const double* bbox, GfxColorSpace* blendingColorSpace,
                                bool isolated, bool knockout, bool forSoftMask) override;
    void endTransparencyGroup(GfxState* state) override;
    void paintTransparencyGroup(GfxState* state, const double* bbox) override;
    void setSoftMask(GfxState* state, const double* bbox, bool alpha, Function* transferFunc,
                     GfxColor* backdropColor) override;

private:
    struct Rgba8 {
        std::vector<std::uint8_t> pixels; // straight red, green, blue, alpha
        int width = 0, height = 0;
        bool opaque = true;
    };
    void Fail(const std::string& reason);
    bool Drawable(GfxState* state);
    VectorPath Path(GfxState* state, bool closeAll) const;
    void AddPath(GfxState* state, VectorItem::Kind kind, std::int32_t lineWidth);
    void AddClip(VectorPath path);
    void AddPicture(GfxState* state, Rgba8&& picture, const std::vector<std::uint8_t>* jpeg);
    void AddItem(VectorItem&& item);
    bool Gradient(GfxState* state, GfxUnivariateShading* shading, bool radial, VectorItem& item);
    static bool ReadStencil(Stream* str, int width, int height, bool invert, std::vector<std::uint8_t>& alpha);
    static void ApplyAlpha(Rgba8& picture, const std::vector<std::uint8_t>& alpha, int alphaWidth, int alphaHeight);
    static bool ReadImage(Stream* str, int width, int height, GfxImageColorMap* colorMap, Rgba8& out);

    int jpegQuality_;
    double maxPixelRatio_;
    XRef* xref_ = nullptr;
    VectorSlide slide_;
    std::string failure_;
    // Clip groups opened at each level of saved states.
    std::vector<int> clipLevels_;
    // Where each transparency group's items start.
    std::vector<std::size_t> groups_;
    std::size_t paintedGroup_ = 0;
    // The text item glyphs go on while it stays the last item.
    int openText_ = -1;
    GlyphOutlines outlines_;
    std::vector<std::pair<GlyphOutlines::Face*, int>> slideFaces_; // face -> index in slide_.faces
};

} // namespace slidewell
