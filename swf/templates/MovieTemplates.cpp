/*
 * Builds the fixed byte fragments of the slide-show movie and the offsets a writer must patch in
 * them. BuildMovieFragments writes the SWF header and the frame-1 actions, then splits them at the
 * configuration constant of the frame-1 ConstantPool. It appends the player's frames after the
 * split: the loader (frame 1), frame-2 actions, the navigation panel (frame 3) and the frame-4
 * actions. It then builds one-slide templates of the slide shape, the slides sprite, a per-slide
 * frame and the tail, and records in PatchPoints where ids, sizes and lengths sit. Each recorded
 * offset is checked against the bytes it names, and a mismatch throws std::logic_error while the
 * fragments are built.
 */
#include "swf/templates/MovieTemplates.h"

#include "base/LittleEndian.h"
#include "swf/templates/ActionAssembler.h"
#include "swf/templates/PlayerCode.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace slidewell::templates {

namespace {

// Stage size the templates are laid out for.
constexpr int kStageWidth = 640 * 20;
constexpr int kStageHeight = 480 * 20;

// Concatenation with a taken by value and b appended to it, so chains such as PlaceObject2(...) +
// ShowFrame() build one buffer from left to right.
Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
Bytes& operator+=(Bytes& a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The action bytes of a frame script that stops its timeline: Stop, then the end-of-actions byte.
Bytes StopAction()
{
    return Bytes{aStop, aEnd};
}

// A rectangle with one solid fill and no line style; its bounds are the rectangle itself because
// no stroke reaches past it.
Bytes SolidRectangle(int id, const Rect& r, Rgb color)
{
    ShapeBuilder s;
    s.fills.push_back(FillStyle::SolidColor(color));
    s.RectanglePath(r, 1, 0);
    return DefineShape(id, r, s);
}

// Widens r by `by` on every side; callers pass 10, half the 20-twip line width, so a stroked
// path's bounds cover the stroke. E.g. {-2000, 2000, -50, 50} grows to {-2010, 2010, -60, 60}.
Rect Grow(const Rect& r, int by)
{
    return {r.xMin - by, r.xMax + by, r.yMin - by, r.yMax + by};
}

// ---- frame 1: the loader -------------------------------------------------

Bytes LoaderTags()
{
    // Frame 1's loader, with fixed character ids 1 to 8: a progress bar sprite ldrProgress_mc, a
    // status text ldrStatus_txt, a border sprite ldrBorder_mc and a black curtain sprite
    // Curtain_mc at depth 17, each defined before the tag that places it. Frame 3 later removes
    // depths 1, 3 and 4 but keeps the curtain.
    Bytes t;
    t += SolidRectangle(1, {0, 4000, 0, 100}, Hex(0xCCCCCC));
    // The bar is wrapped in a one-frame sprite so that it can be placed under an instance name;
    // the bar itself is 4000 twips wide and 100 high.
    t += DefineSprite(2, 1, PlaceObject2({.depth = 1, .character = 1}) + ShowFrame());
    t += PlaceObject2({.depth = 1, .character = 2, .matrix = Matrix::Translate(5788, 1711),
                       .color = AlphaTransform{128}, .name = "ldrProgress_mc"});
    // A device font with no glyphs, so the status text is drawn with a system font of that name.
    t += DefineDeviceFont(3, "Microsoft Sans Serif");
    t += DefineEditText(4, {.bounds = {-40, 588, -40, 244}, .fontId = 3, .height = 180, .color = Hex(0x999999),
                            .leading = 40, .text = "100 %"});
    t += PlaceObject2({.depth = 3, .character = 4, .matrix = Matrix::Translate(9950, 1647), .name = "ldrStatus_txt"});

    ShapeBuilder border;
    border.lines.push_back({20, Hex(0xCCCCCC)});
    const Rect borderPath{-2000, 2000, -50, 50};
    border.RectanglePath(borderPath, 0, 1);
    t += DefineShape(5, Grow(borderPath, 10), border);
    t += DefineSprite(6, 1,
                      PlaceObject2({.depth = 1, .character = 5, .matrix = Matrix::Translate(2000, 50),
                                    .color = AlphaTransform{154}}) +
                          ShowFrame());
    t += PlaceObject2({.depth = 4, .character = 6, .matrix = Matrix::Translate(1688, 1716), .name = "ldrBorder_mc"});

    ShapeBuilder curtain;
    curtain.fills.push_back(FillStyle::SolidColor(Hex(0x000000)));
    curtain.lines.push_back({20, Hex(0x000000)});
    const Rect curtainPath{-3679, 3300, -1680, 2420};
    // Both fill and line; the 20-twip outline is why the bounds grow by 10.
    curtain.RectanglePath(curtainPath, 1, 1);
    t += DefineShape(7, Grow(curtainPath, 10), curtain);
    t += DefineSprite(8, 1, PlaceObject2({.depth = 1, .character = 7}) + ShowFrame());
    // Scaled to cover the 640 x 480 stage; the player sizes it to the frame.
    t += PlaceObject2({.depth = 17, .character = 8, .matrix = Matrix::Scale(1.8341, 2.3415, 6748, 3934),
                       .name = "Curtain_mc"});
    return t;
}

// ---- frame 3: the navigation panel -----------------------------------------

struct Point {
    int x, y;
};

// Character ids for one button's looks. labelOver and labelDown may be 0, and then ButtonWithLooks
// defines no text for them and reuses the up label (and the over label for down).
struct LookIds {
    int knob, label, knobOver, knobDown, hit, glyph, glyphOver;
    int labelOver = 0, labelDown = 0;
};

// The mark drawn on a knob: a triangle pointing right or left, or two pause bars.
enum class Glyph { Right, Left, Pause };

// Knob radius in twips (10 pixels), so every knob's box is 400 twips square around its centre.
constexpr int kKnobRadius = 200;
// Character id of the device font that every Label refers to. Only the ButtonWithLooks call made
// with defineFont set defines it, and in PanelTags that call comes before any other label.
constexpr int kTahoma = 16;

// A stroked circle with a radial gradient mapped onto its 400-twip box: the face colour at the
// centre (ratio 0) fades to the edge colour at the rim (ratio 255).
Bytes Knob(int id, Point c, Rgb face, Rgb edge, Rgb outline)
{
    ShapeBuilder s;
    const Rect box{c.x - kKnobRadius, c.x + kKnobRadius, c.y - kKnobRadius, c.y + kKnobRadius};
    s.fills.push_back(FillStyle::Gradient(FillStyle::Radial, box, {{0, face}, {255, edge}}));
    s.lines.push_back({20, outline});
    s.CirclePath(c.x, c.y, kKnobRadius, 1, 1);
    return DefineShape(id, Grow(box, 10), s);
}

// The same stroked circle with a solid face, used for a disabled knob.
Bytes FlatKnob(int id, Point c, Rgb face, Rgb outline)
{
    ShapeBuilder s;
    const Rect box{c.x - kKnobRadius, c.x + kKnobRadius, c.y - kKnobRadius, c.y + kKnobRadius};
    s.fills.push_back(FillStyle::SolidColor(face));
    s.lines.push_back({20, outline});
    s.CirclePath(c.x, c.y, kKnobRadius, 1, 1);
    return DefineShape(id, Grow(box, 10), s);
}

// The knob's mark centred on c. It has no line style, so its bounds are the exact extent of the
// path; e.g. Right spans c.x - 80 to c.x + 120 across and c.y - 120 to c.y + 120 down.
Bytes GlyphShape(int id, Point c, Glyph g, Rgb color)
{
    ShapeBuilder s;
    s.fills.push_back(FillStyle::SolidColor(color));
    Rect bounds;
    switch (g) {
    case Glyph::Right:
        s.TrianglePath(c.x - 80, c.y - 120, c.x + 120, c.y, c.x - 80, c.y + 120, 1);
        bounds = {c.x - 80, c.x + 120, c.y - 120, c.y + 120};
        break;
    case Glyph::Left:
        s.TrianglePath(c.x + 80, c.y - 120, c.x - 120, c.y, c.x + 80, c.y + 120, 1);
        bounds = {c.x - 120, c.x + 80, c.y - 120, c.y + 120};
        break;
    case Glyph::Pause:
        s.RectanglePath({c.x - 100, c.x - 30, c.y - 110, c.y + 110}, 1, 0);
        s.RectanglePath({c.x + 30, c.x + 100, c.y - 110, c.y + 110}, 1, 0);
        bounds = {c.x - 100, c.x + 100, c.y - 110, c.y + 110};
        break;
    }
    return DefineShape(id, bounds, s);
}

// A label's text box, from -40 to width across and from -40 to 300 down, measured from the point
// where the label is placed.
Rect LabelBounds(int width)
{
    return {-40, width, -40, 300};
}

Bytes Label(int id, const char* word, int width, Rgb color)
{
    // Room for '#', six hex digits and the terminator, so snprintf never truncates.
    char rgb[8];
    std::snprintf(rgb, sizeof rgb, "#%02X%02X%02X", color.r, color.g, color.b);
    const std::string html = std::string("<P ALIGN=\"LEFT\"><FONT FACE=\"Tahoma\" SIZE=\"10\" COLOR=\"") + rgb +
                             "\">" + word + "</FONT></P>";
    // HTML text with the colour given both in the FONT tag and as the field's text colour; it
    // refers to font kTahoma, which must already be defined.
    return DefineEditText(id, {.bounds = LabelBounds(width), .fontId = kTahoma, .height = 200, .color = color,
                               .html = true, .multiline = true, .text = html});
}

// One button's look: its ids, caption, label width, mark, the rim colour used in over and down,
// and where the knob and label sit in the button's own coordinates.
struct ButtonLook {
    LookIds ids;
    const char* word;
    int labelWidth;
    Glyph glyph;
    Rgb overEdge;   // colour of the highlighted knob's rim
    Point knob;     // in the button's coordinates
    Point label;
};

// The shapes and texts of one button, then the button itself.
Bytes ButtonWithLooks(int buttonId, const ButtonLook& b, const Bytes& actions, bool defineFont = false)
{
    const LookIds& ids = b.ids;
    const Rgb text = Hex(0x333333);
    Bytes t;
    t += Knob(ids.knob, b.knob, Hex(0xFFFFFF), Hex(0x999999), Hex(0x666666));
    // The font must precede the first Label that refers to it, so it goes between the knob and the
    // label.
    if (defineFont)
        t += DefineDeviceFont(kTahoma, "Tahoma");
    t += Label(ids.label, b.word, b.labelWidth, text);
    t += Knob(ids.knobOver, b.knob, Hex(0xFFFFFF), b.overEdge, Hex(0x666666));
    t += Knob(ids.knobDown, b.knob, Hex(0xCCCCCC), b.overEdge, Hex(0x333333));
    // The hit area runs from the knob's left edge to the label's right end (label.x + labelWidth)
    // and covers the knob's height, so the caption can be clicked as well.
    const Rect hitBox{b.knob.x - kKnobRadius, b.label.x + b.labelWidth, b.knob.y - kKnobRadius,
                      b.knob.y + kKnobRadius};
    t += SolidRectangle(ids.hit, hitBox, Hex(0x000000));
    t += GlyphShape(ids.glyph, b.knob, b.glyph, text);
    t += GlyphShape(ids.glyphOver, b.knob, b.glyph, Hex(0xFFFFFF));
    if (ids.labelOver)
        t += Label(ids.labelOver, b.word, b.labelWidth, text);
    if (ids.labelDown)
        t += Label(ids.labelDown, b.word, b.labelWidth, text);

    // Fallbacks: without an over label the up label is shown over, and without a down label the
    // over one is shown down.
    const int labelOver = ids.labelOver ? ids.labelOver : ids.label;
    const int labelDown = ids.labelDown ? ids.labelDown : labelOver;
    const Matrix atLabel = Matrix::Translate(b.label.x, b.label.y);
    // State masks: up shows the knob, the dark mark and the label; over shows the over knob, the
    // white mark and the over label; down shows the down knob, the same white mark and the down
    // label. The hit shape at depth 4 only defines the clickable area.
    std::vector<ButtonRecord> records = {
        {.up = true, .character = ids.knob, .depth = 1},
        {.over = true, .character = ids.knobOver, .depth = 2},
        {.down = true, .character = ids.knobDown, .depth = 3},
        {.hit = true, .character = ids.hit, .depth = 4},
        {.up = true, .character = ids.glyph, .depth = 5},
        {.over = true, .down = true, .character = ids.glyphOver, .depth = 6},
        {.up = true, .character = ids.label, .depth = 7, .matrix = atLabel},
        {.over = true, .character = labelOver, .depth = 8, .matrix = atLabel},
        {.down = true, .character = labelDown, .depth = 9, .matrix = atLabel},
    };
    t += DefineButton2(buttonId, records, actions);
    return t;
}

// Converts a point in the sprite into the button's coordinates, given where the button sits in the
// sprite.
Point Minus(Point a, Point b)
{
    return {a.x - b.x, a.y - b.y};
}

// A NEXT or PREV control: button looks, button, disabled looks and the
// two-frame sprite that switches between them.
struct StepControl {
    int buttonId;
    LookIds ids;
    int disabledKnob, disabledLabel, spriteId;
    const char* word;
    Glyph glyph;
    Point buttonAt;   // in the sprite
    Point labelAt;    // in the sprite; the disabled label goes here
    Point knobAt;     // in the sprite
};

Bytes StepControlTags(const StepControl& c, const Bytes& actions, bool defineFont)
{
    // Knob and label positions are made relative to buttonAt, so with the button placed at
    // buttonAt its knob lands on knobAt, where the flat disabled knob is drawn without a matrix.
    // E.g. NEXT: knobAt {400, 250} minus buttonAt {-32, -57} gives {432, 307} in the button.
    const int labelWidth = 900;
    ButtonLook look{c.ids, c.word, labelWidth, c.glyph, Hex(0x3366FF), Minus(c.knobAt, c.buttonAt),
                    Minus(c.labelAt, c.buttonAt)};
    Bytes t = ButtonWithLooks(c.buttonId, look, actions, defineFont);
    t += FlatKnob(c.disabledKnob, c.knobAt, Hex(0xDDDDDD), Hex(0xBBBBBB));
    t += Label(c.disabledLabel, c.word, labelWidth, Hex(0xCCCCCC));
    // Frame 1 holds the live button; each frame starts with Stop, so the sprite rests on whichever
    // frame it is sent to.
    Bytes frames = DoAction(StopAction());
    frames += PlaceObject2({.depth = 1, .character = c.buttonId, .matrix = Matrix::Translate(c.buttonAt.x, c.buttonAt.y)});
    frames += ShowFrame();
    // Frame 2 removes the button and shows the disabled knob and the grey label in its place.
    frames += RemoveObject2(1);
    frames += DoAction(StopAction());
    frames += PlaceObject2({.depth = 1, .character = c.disabledKnob});
    frames += PlaceObject2({.depth = 2, .character = c.disabledLabel, .matrix = Matrix::Translate(c.labelAt.x, c.labelAt.y)});
    frames += ShowFrame();
    t += DefineSprite(c.spriteId, 2, frames);
    return t;
}

Bytes PanelTags()
{
    // Frame 3's navigation panel, with fixed ids 9 to 62: a drag bar, the NEXT and PREV step
    // controls, the AUTOPLAY/PAUSE switch and a dot indicator, all inside sprite 62, which is
    // placed as navPanel_mc.
    Bytes t;
    ShapeBuilder background;
    background.fills.push_back(FillStyle::SolidColor(Hex(0x999999)));
    background.lines.push_back({20, Hex(0x333333)});
    background.RectanglePath({0, 4580, 0, 980}, 1, 1);
    // Bounds grown by hand by 10 twips, half the 20-twip outline.
    t += DefineShape(9, {-10, 4590, -10, 990}, background);

    const Rect bar{-35, 4533, -14, 226};
    t += SolidRectangle(10, bar, Hex(0xE3E3E3));
    t += DefineDeviceFont(11, "Arial");
    // Status text bound to the variable _parent.panelStatus; it reads "1 / 1" until that variable
    // is set.
    t += DefineEditText(12, {.bounds = {-40, 2849, -40, 218}, .fontId = 11, .height = 160, .color = Hex(0x000000),
                             .variable = "_parent.panelStatus", .text = "1 / 1"});
    ShapeBuilder lit;
    lit.fills.push_back(FillStyle::Gradient(FillStyle::Linear, bar, {{0, Hex(0xFF6600)}, {255, Hex(0xFFCC00)}}));
    lit.RectanglePath(bar, 1, 0);
    t += DefineShape(13, bar, lit);
    const Matrix atStatus = Matrix::Translate(150, 10);
    // Drag bar: the grey bar and the status text show when up; over and down show the lit gradient
    // bar, which is also the hit area. It has no release actions, so DefineButton2 writes an
    // action offset of 0.
    t += DefineButton2(14,
                       {{.up = true, .character = 10, .depth = 1},
                        {.over = true, .down = true, .hit = true, .character = 13, .depth = 2},
                        {.up = true, .over = true, .down = true, .character = 12, .depth = 3, .matrix = atStatus}},
                       {});

    // NEXT is built first and with defineFont set, so the label font is defined before any label
    // that uses it.
    t += StepControlTags({.buttonId = 24, .ids = {15, 17, 18, 19, 20, 21, 22, 23, 0}, .disabledKnob = 25,
                          .disabledLabel = 26, .spriteId = 27, .word = "NEXT", .glyph = Glyph::Right,
                          .buttonAt = {-32, -57}, .labelAt = {640, 90}, .knobAt = {400, 250}},
                         NextButtonActions(), true);
    t += StepControlTags({.buttonId = 37, .ids = {28, 29, 30, 31, 32, 33, 34, 35, 36}, .disabledKnob = 38,
                          .disabledLabel = 39, .spriteId = 40, .word = "PREV", .glyph = Glyph::Left,
                          .buttonAt = {38, 3}, .labelAt = {690, 152}, .knobAt = {400, 312}},
                         PrevButtonActions(), false);

    // AUTOPLAY and PAUSE share one spot of sprite 58.
    const Point knobAt{300, 252}, labelAt{540, 92};
    const Point autoAt{-207, -56}, pauseAt{-161, 462};
    // AUTOPLAY's ids include an over label (48) but no down label, so the over label is also shown
    // down.
    t += ButtonWithLooks(49,
                         {{41, 42, 43, 44, 45, 46, 47, 48}, "AUTOPLAY", 1100, Glyph::Right, Hex(0x3366FF),
                          Minus(knobAt, autoAt), Minus(labelAt, autoAt)},
                         AutoplayButtonActions());
    // PAUSE's ids have neither an over nor a down label, so its up label is shown in every state.
    t += ButtonWithLooks(57,
                         {{50, 51, 52, 53, 54, 55, 56}, "PAUSE", 1100, Glyph::Pause, Hex(0x33CC33),
                          Minus(knobAt, pauseAt), Minus(labelAt, pauseAt)},
                         PauseButtonActions());
    // Sprite 58: frame 1 shows AUTOPLAY, and frame 2 replaces it with PAUSE under the name
    // panelPause_btn; both frames stop.
    Bytes autoFrames = DoAction(StopAction());
    autoFrames += PlaceObject2({.depth = 1, .character = 49, .matrix = Matrix::Translate(autoAt.x, autoAt.y)});
    autoFrames += ShowFrame();
    autoFrames += RemoveObject2(1);
    autoFrames += DoAction(StopAction());
    autoFrames += PlaceObject2({.depth = 1, .character = 57, .matrix = Matrix::Translate(pauseAt.x, pauseAt.y),
                                .name = "panelPause_btn"});
    autoFrames += ShowFrame();
    t += DefineSprite(58, 2, autoFrames);

    ShapeBuilder grey;
    grey.fills.push_back(FillStyle::SolidColor(Hex(0x999999)));
    grey.CirclePath(0, 0, 50, 1, 0);
    // Grey dot of radius 50.
    t += DefineShape(59, {-50, 50, -50, 50}, grey);
    ShapeBuilder green;
    green.fills.push_back(FillStyle::SolidColor(Hex(0x00FF00)));
    green.lines.push_back({20, Hex(0x006600)});
    green.CirclePath(0, 0, 40, 1, 1);
    // Green dot of radius 40 with a 20-twip rim, which reaches radius 50 like the grey dot, so
    // both have the same bounds.
    t += DefineShape(60, {-50, 50, -50, 50}, green);

    // Frame k lights k - 1 dots from the left.
    const int dotX[3] = {-120, 0, 120};
    Bytes dots = DoAction(StopAction());
    // Frame 1: three grey dots at x -120, 0 and 120.
    for (int d = 0; d < 3; ++d)
        dots += PlaceObject2({.depth = d + 1, .character = 59, .matrix = Matrix::Translate(dotX[d], 0)});
    dots += ShowFrame();
    // Frames 2 to 4 each swap one more dot for green; dots that are already lit stay, because each
    // later frame only touches the next depth.
    for (int d = 0; d < 3; ++d) {
        dots += RemoveObject2(d + 1);
        dots += PlaceObject2({.depth = d + 1, .character = 60, .matrix = Matrix::Translate(dotX[d], 0)});
        dots += ShowFrame();
    }
    t += DefineSprite(61, 4, dots);

    // The panel sprite runs PanelActions in its only frame and places its parts under instance
    // names.
    Bytes panel = DoAction(PanelActions());
    panel += PlaceObject2({.depth = 1, .character = 9});
    panel += PlaceObject2({.depth = 2, .character = 14, .matrix = Matrix::Translate(41, 20), .name = "panelDragBar_btn"});
    panel += PlaceObject2({.depth = 5, .character = 27, .matrix = Matrix::Translate(1355, 411), .name = "panelNext_mc"});
    panel += PlaceObject2({.depth = 8, .character = 40, .matrix = Matrix::Translate(-19, 349), .name = "panelPrev_mc"});
    panel += PlaceObject2({.depth = 11, .character = 58, .matrix = Matrix::Translate(2869, 409), .name = "panelAuto_mc"});
    panel += PlaceObject2({.depth = 13, .character = 61, .matrix = Matrix::Translate(4261, 130), .name = "panelIndicator_mc"});
    panel += ShowFrame();
    t += DefineSprite(62, 1, panel);
    // The panel sits at depth 3 of the main timeline with alpha scaled by 154/256, about 60%; the
    // tail later moves depth 3 to its final place.
    t += PlaceObject2({.depth = 3, .character = 62, .matrix = Matrix::Translate(7728, 7995),
                       .color = AlphaTransform{154}, .name = "navPanel_mc"});
    return t;
}

// The tag header of a long-form tag: code and length (16 bits), then the
// 32-bit length.
constexpr int kLongTagHeader = 6;

// Narrows a byte offset to the int the patch points hold.
int At(std::size_t offset)
{
    return static_cast<int>(offset);
}

// Throws std::logic_error when a layout assumption fails, so fragments with misplaced offsets are
// never returned from BuildMovieFragments.
void Expect(bool holds, const char* what)
{
    if (!holds)
        throw std::logic_error(std::string("movie templates: ") + what);
}

// Passes only when the 16-bit little-endian value at offset equals value; a negative offset, or
// two bytes that would run past the end, also fails.
void ExpectU16(const Bytes& b, int offset, int value, const char* what)
{
    Expect(offset >= 0 && static_cast<std::size_t>(offset) + 2 <= b.size() && ReadLe16(b.data() + offset) == value,
           what);
}

} // namespace

MovieFragments BuildMovieFragments()
{
    MovieFragments f;
    PatchPoints& p = f.patch;

    // Header, background, protection and the frame-1 actions, split where
    // the configuration text goes.
    ByteWriter head;
    // Uncompressed SWF signature "FWS", version 6.
    head.out = {'F', 'W', 'S', 6};
    head.U32(0); // file length, set when the movie is complete
    // The stage rectangle's position and encoded size, so that the writer can replace it with one
    // of another size.
    p.headRectOffset = At(head.out.size());
    WriteRect(head.out, {0, kStageWidth, 0, kStageHeight});
    p.headRectSize = At(head.out.size()) - p.headRectOffset;
    head.U16(15 << 8); // 15 frames per second, 8.8 fixed point
    head.U16(4);       // frames of the main timeline
    // Black background, then an empty Protect tag.
    head.Append(Tag(kSetBackgroundColor, {0, 0, 0}));
    head.Append(Tag(kProtect, {}));
    const Bytes frameOne = FrameOneActions();
    // DoAction is forced into its long form, so its 32-bit length sits 2 bytes after the tag start
    // whatever the size of the actions.
    p.actionLengthOffset = At(head.out.size()) + 2;
    // The actions start with the ConstantPool: its code, then its length.
    p.poolLengthOffset = At(head.out.size()) + kLongTagHeader + 1;
    head.Append(DoAction(frameOne, true));

    std::size_t split = 0;
    {
        // Position of constant 4's terminator: after the tag and pool
        // headers, the count and constants 0 to 3.
        const auto pool = FrameOnePool();
        // head.out.size() - frameOne.size() is where the actions begin; 3 skips the pool's code
        // and length, 2 skips its constant count, and each constant before kConfigConstant then
        // adds its bytes and its terminator.
        split = head.out.size() - frameOne.size() + 3 + 2;
        for (int i = 0; i < kConfigConstant; ++i)
            split += pool[i].size() + 1;
        // The pool length as built, read from the two bytes after the ConstantPool code, and the
        // length of all the actions; the check below finds these same values at the recorded
        // offsets.
        f.poolLengthBase = frameOne[1] | (frameOne[2] << 8);
        f.actionLengthBase = static_cast<int>(frameOne.size());
    }
    // A zero at split means the configuration constant holds no bytes in the template, so the cut
    // falls right before its terminator.
    Expect(head.out[split] == 0, "the configuration constant is not where expected");
    Expect(ReadLe32(head.out.data() + p.actionLengthOffset) == static_cast<std::uint32_t>(f.actionLengthBase) &&
               ReadLe16(head.out.data() + p.poolLengthOffset) == f.poolLengthBase,
           "the frame-1 lengths are not where expected");
    // head ends just before that terminator; player starts with it and holds the rest of the
    // frame-1 actions.
    f.head.assign(head.out.begin(), head.out.begin() + static_cast<long>(split));
    f.player.assign(head.out.begin() + static_cast<long>(split), head.out.end());

    // Frame 1 ends after the loader; frame 2 holds only actions.
    f.player += LoaderTags();
    f.player += ShowFrame();
    f.player += DoAction(FrameTwoActions());
    f.player += ShowFrame();
    // Frame 3 removes the loader's bar, status text and border (depths 1, 3 and 4), keeps the
    // curtain at depth 17 and adds the panel at depth 3.
    f.player += RemoveObject2(1) + RemoveObject2(3) + RemoveObject2(4);
    f.player += PanelTags();
    f.player += ShowFrame();
    // Frame 4's actions; the ShowFrame that ends frame 4 comes in the tail.
    f.player += DoAction(FrameFourActions());

    // Slide 1's shape, laid out for 800 x 600; the writer patches ids and size.
    {
        // 800 x 600 pixels in twips: 16000 x 12000.
        const std::int32_t width = 800 * 20, height = 600 * 20;
        ShapeBuilder s;
        // The slide picture as a clipped bitmap scaled by 20, so each bitmap pixel covers one
        // pixel (20 twips) of the slide.
        FillStyle picture{FillStyle::ClippedBitmap};
        picture.bitmapId = SlideBitmapId(1);
        picture.matrix = Matrix::Scale(20.0, 20.0);
        s.fills.push_back(picture);
        // Fill 1, no line and no move: the pen starts at 0, 0, so the four lines trace the slide
        // rectangle.
        s.Style(1, 0, std::nullopt);
        s.LineTo(width, 0);
        s.LineTo(width, height);
        s.LineTo(0, height);
        s.LineTo(0, 0);
        // Forced long, so the tag header is always 6 bytes and the offsets below hold for any
        // slide size.
        f.shape = DefineShape(SlideShapeId(1), {0, width, 0, height}, s, true);

        // The body length, without the 6-byte long header.
        p.shapeTagLength = At(f.shape.size()) - kLongTagHeader;
        p.shapeIdOffset = kLongTagHeader;
        p.shapeBoundsOffset = p.shapeIdOffset + 2;
        p.shapeRectSize = At(EncodeRect(width, height).size());
        // The fill style array: its count, the fill's kind, then its bitmap.
        p.shapeBitmapIdOffset = p.shapeBoundsOffset + p.shapeRectSize + 2;
        const Bytes edges = EncodeRectangleEdges(width, height);
        p.shapeEdgesSize = At(edges.size());
        // The edge records end the tag, so they are its last shapeEdgesSize bytes.
        p.shapeEdgesOffset = At(f.shape.size()) - p.shapeEdgesSize;
        ExpectU16(f.shape, p.shapeIdOffset, SlideShapeId(1), "the shape id is not where expected");
        ExpectU16(f.shape, p.shapeBitmapIdOffset, SlideBitmapId(1), "the shape's bitmap is not where expected");
        // Bounds and edges must equal EncodeRect and EncodeRectangleEdges byte for byte, since
        // those are what replace them for another size.
        Expect(std::equal(edges.begin(), edges.end(), f.shape.begin() + p.shapeEdgesOffset) &&
                   std::equal(f.shape.begin() + p.shapeBoundsOffset,
                              f.shape.begin() + p.shapeBoundsOffset + p.shapeRectSize,
                              EncodeRect(width, height).begin()),
               "the shape's records are not the ones the writer re-encodes");
    }

    // The slides sprite of one slide; the writer patches length, id and frames.
    {
        ByteWriter body;
        // Sprite body: its id, a frame count of 1, a forced-long Stop action, then slide 1's shape
        // at depth 1 with an identity matrix. No End is appended here; it opens f.tail.
        body.U16(SlidesSpriteId(1));
        body.U16(1);
        body.Append(DoAction(StopAction(), true));
        body.Append(PlaceObject2({.depth = 1, .character = SlideShapeId(1), .matrix = Matrix{}}));
        body.Append(ShowFrame());
        // Forced long, so the length sits at offset 2 and the id and frame count at offsets 6 and
        // 8.
        f.sprite = Tag(kDefineSprite, body.out, true);
        p.spriteLengthOffset = 2;
        p.spriteIdOffset = kLongTagHeader;
        p.spriteFrameCountOffset = kLongTagHeader + 2;
    }
    // Frame k of the sprite, here for slide 2, moves slide k's shape in.
    f.frame = PlaceObject2({.depth = 1, .character = SlideShapeId(2), .move = true}) + ShowFrame();
    // The tail opens with the sprite's End tag, two bytes, because a short tag with an empty body
    // has only its 16-bit header.
    f.tail = End();
    // The body goes on in fragments 204 and 205: one frame per further slide
    // and the End tag.
    p.spriteLengthPerSlide = At(f.frame.size());
    // For n slides the sprite length is spriteLengthBase + n * spriteLengthPerSlide. E.g. with
    // body B after the header, frame F and the 2-byte End, base = B + 2 - F, so one slide gives B
    // + 2 and three give B + 2F + 2.
    p.spriteLengthBase = At(f.sprite.size()) - kLongTagHeader + At(f.tail.size()) - p.spriteLengthPerSlide;
    // Writes the one-slide length, so the template is itself a complete sprite.
    PutLe32(f.sprite.data() + p.spriteLengthOffset,
            static_cast<std::uint32_t>(p.spriteLengthPerSlide + p.spriteLengthBase));
    p.tailSpriteIdOffset = At(f.tail.size()) + kLongTagHeader + 3; // after the flags and the depth
    // Forced long, so the sprite id stays at the recorded offset; the placement also carries ratio
    // 3 and the name navSlides_mc.
    f.tail += PlaceObject2({.depth = 1, .character = SlidesSpriteId(1), .matrix = Matrix{}, .ratio = 3,
                            .name = "navSlides_mc"},
                           true);
    // Moves the panel at depth 3 to its final place, then ends frame 4 and the movie.
    f.tail += PlaceObject2({.depth = 3, .move = true, .matrix = Matrix::Translate(7888, 8335)});
    f.tail += ShowFrame();
    f.tail += End();

    // A short PlaceObject2: tag header, flags, depth, then the character.
    p.frameShapeIdOffset = 2 + 1 + 2;
    ExpectU16(f.frame, p.frameShapeIdOffset, SlideShapeId(2), "the frame's shape is not where expected");
    ExpectU16(f.sprite, p.spriteIdOffset, SlidesSpriteId(1), "the sprite id is not where expected");
    ExpectU16(f.sprite, p.spriteFrameCountOffset, 1, "the sprite's frame count is not where expected");
    ExpectU16(f.tail, p.tailSpriteIdOffset, SlidesSpriteId(1), "the sprite's placement is not where expected");
    return f;
}

} // namespace slidewell::templates
