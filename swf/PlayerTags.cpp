/*
 * Builds the fixed tags of the player's first four frames: frame 1's loader (bar, border,
 * percentage text and curtain), frame 2's load check, frame 3's removal of the loader and placing
 * of the navigation panel, and the start of frame 4 with its navigation code. Sizes are in twips,
 * and characters take ids from one CharacterIds counter in the order they are written, each sprite
 * or button after the characters it places. The tags depend on no settings, so PlayerTags builds
 * them once, and a movie's own ids continue after them. Instance names such as ldrProgress_mc and
 * navPanel_mc are the ones the code of PlayerCode.cpp looks up.
 */
#include "swf/PlayerTags.h"

#include "swf/ActionAssembler.h"
#include "swf/PlayerCode.h"

#include <cstdio>

namespace slidewell::swf {

namespace {

Bytes SolidRectangle(int id, const Rect& r, Rgb color)
{
    DefineShape s{.id = id, .bounds = r};
    s.shape.fills.push_back(FillStyle::SolidColor(color));
    s.shape.RectanglePath(r, 1, 0);
    return Write(s);
}

Rect Grow(const Rect& r, int by)
{
    // Rect is {xMin, xMax, yMin, yMax}. Growing by 10 leaves room for half of a centred 20-twip
    // line.
    return {r.xMin - by, r.xMax + by, r.yMin - by, r.yMax + by};
}

// A one-frame sprite showing one character.
Bytes SpriteOf(int id, const PlaceObject2& place)
{
    // A sprite of one frame that places the given object and shows it.
    return Write(DefineSprite{id, 1, Write(place) + Write(ShowFrame{})});
}

// ---- frame 1: the loader -------------------------------------------------

Bytes LoaderTags(CharacterIds& ids)
{
    Bytes t;
    const int bar = ids.Next();
    // 4000 by 100 twips, a bar of 200 by 5 pixels; the player widens it through _xscale.
    t += SolidRectangle(bar, {0, 4000, 0, 100}, Hex(0xCCCCCC));
    const int progress = ids.Next();
    t += SpriteOf(progress, {.depth = 1, .character = bar});
    t += Write(PlaceObject2{.depth = 1, .character = progress, .matrix = Matrix::Translate(5788, 1711),
                            .color = ColorTransform::Alpha(128), .name = "ldrProgress_mc"});
    const int font = ids.Next();
    t += Write(DeviceFont(font, "Microsoft Sans Serif"));
    const int status = ids.Next();
    t += Write(DefineEditText{status, {.bounds = {-40, 588, -40, 244}, .fontId = font, .height = 180,
                                       .color = Hex(0x999999), .leading = 40, .text = "100 %"}});
    t += Write(PlaceObject2{.depth = 3, .character = status, .matrix = Matrix::Translate(9950, 1647),
                            .name = "ldrStatus_txt"});

    const Rect borderPath{-2000, 2000, -50, 50};
    DefineShape border{.id = ids.Next(), .bounds = Grow(borderPath, 10)};
    border.shape.lines.push_back({20, Hex(0xCCCCCC)});
    // The sprite's offset of (2000, 50) moves this path from -2000..2000 by -50..50 onto 0..4000
    // by 0..100, the bar's own span.
    border.shape.RectanglePath(borderPath, 0, 1);
    t += Write(border);
    const int borderSprite = ids.Next();
    t += SpriteOf(borderSprite, {.depth = 1, .character = border.id, .matrix = Matrix::Translate(2000, 50),
                                 .color = ColorTransform::Alpha(154)});
    t += Write(PlaceObject2{.depth = 4, .character = borderSprite, .matrix = Matrix::Translate(1688, 1716),
                            .name = "ldrBorder_mc"});

    const Rect curtainPath{-3679, 3300, -1680, 2420};
    DefineShape curtain{.id = ids.Next(), .bounds = Grow(curtainPath, 10)};
    curtain.shape.fills.push_back(FillStyle::SolidColor(Hex(0x000000)));
    curtain.shape.lines.push_back({20, Hex(0x000000)});
    curtain.shape.RectanglePath(curtainPath, 1, 1);
    t += Write(curtain);
    const int curtainSprite = ids.Next();
    t += SpriteOf(curtainSprite, {.depth = 1, .character = curtain.id});
    // Scaled to cover the 640 x 480 stage; the player sizes it to the frame.
    t += Write(PlaceObject2{.depth = 17, .character = curtainSprite,
                            .matrix = Matrix::Scale(1.8341, 2.3415, 6748, 3934), .name = "Curtain_mc"});
    return t;
}

// ---- frame 3: the navigation panel -----------------------------------------

struct Point {
    int x, y;
};

enum class GlyphKind { Right, Left, Pause };

// 200 twips, a 10-pixel radius.
constexpr int kKnobRadius = 200;

Bytes Knob(int id, Point c, Rgb face, Rgb edge, Rgb outline)
{
    const Rect box{c.x - kKnobRadius, c.x + kKnobRadius, c.y - kKnobRadius, c.y + kKnobRadius};
    DefineShape s{.id = id, .bounds = Grow(box, 10)};
    // The radial gradient runs from face at the centre to edge at the rim.
    s.shape.fills.push_back(FillStyle::Gradient(FillStyle::Radial, box, {{0, face}, {255, edge}}));
    s.shape.lines.push_back({20, outline});
    s.shape.CirclePath(c.x, c.y, kKnobRadius, 1, 1);
    return Write(s);
}

Bytes FlatKnob(int id, Point c, Rgb face, Rgb outline)
{
    const Rect box{c.x - kKnobRadius, c.x + kKnobRadius, c.y - kKnobRadius, c.y + kKnobRadius};
    DefineShape s{.id = id, .bounds = Grow(box, 10)};
    s.shape.fills.push_back(FillStyle::SolidColor(face));
    s.shape.lines.push_back({20, outline});
    s.shape.CirclePath(c.x, c.y, kKnobRadius, 1, 1);
    return Write(s);
}

Bytes GlyphShape(int id, Point c, GlyphKind g, Rgb color)
{
    DefineShape s{.id = id};
    s.shape.fills.push_back(FillStyle::SolidColor(color));
    switch (g) {
    case GlyphKind::Right:
        // Points right, spanning 200 twips across and 240 down around the knob's centre.
        s.shape.TrianglePath(c.x - 80, c.y - 120, c.x + 120, c.y, c.x - 80, c.y + 120, 1);
        s.bounds = {c.x - 80, c.x + 120, c.y - 120, c.y + 120};
        break;
    case GlyphKind::Left:
        s.shape.TrianglePath(c.x + 80, c.y - 120, c.x - 120, c.y, c.x + 80, c.y + 120, 1);
        s.bounds = {c.x - 120, c.x + 80, c.y - 120, c.y + 120};
        break;
    case GlyphKind::Pause:
        // Two bars 70 twips wide with a 60-twip gap between them.
        s.shape.RectanglePath({c.x - 100, c.x - 30, c.y - 110, c.y + 110}, 1, 0);
        s.shape.RectanglePath({c.x + 30, c.x + 100, c.y - 110, c.y + 110}, 1, 0);
        s.bounds = {c.x - 100, c.x + 100, c.y - 110, c.y + 110};
        break;
    }
    return Write(s);
}

Rect LabelBounds(int width)
{
    return {-40, width, -40, 300};
}

// The panel's words are HTML text in the Tahoma device font.
struct Panel {
    CharacterIds& ids;
    int tahoma = 0;

    Bytes Label(int id, const char* word, int width, Rgb color) const
    {
        char rgb[8];
        // Example: Hex(0x333333) gives "#333333"; the buffer holds the seven characters and the
        // terminator.
        std::snprintf(rgb, sizeof rgb, "#%02X%02X%02X", color.r, color.g, color.b);
        const std::string html = std::string("<P ALIGN=\"LEFT\"><FONT FACE=\"Tahoma\" SIZE=\"10\" COLOR=\"") + rgb +
                                 "\">" + word + "</FONT></P>";
        return Write(DefineEditText{id, {.bounds = LabelBounds(width), .fontId = tahoma, .height = 200,
                                         .color = color, .html = true, .multiline = true, .text = html}});
    }
};

struct ButtonLook {
    const char* word;
    int labelWidth;
    GlyphKind glyph;
    Rgb overEdge; // colour of the highlighted knob's rim
    Point knob;   // in the button's coordinates
    Point label;
    // Labels of their own for the over and the down state: 0, 1 (over and
    // down share one) or 2.
    int stateLabels = 0;
};

// The shapes and texts of one button, then the button itself; its id.
int ButtonWithLooks(Panel& panel, const ButtonLook& b, const Bytes& actions, Bytes& t)
{
    CharacterIds& ids = panel.ids;
    const Rgb text = Hex(0x333333);
    const int knob = ids.Next();
    t += Knob(knob, b.knob, Hex(0xFFFFFF), Hex(0x999999), Hex(0x666666));
    // A tahoma of 0 means the font isn't written yet. It is written once, with the first button,
    // before any label uses it.
    if (panel.tahoma == 0) {
        panel.tahoma = ids.Next();
        t += Write(DeviceFont(panel.tahoma, "Tahoma"));
    }
    const int label = ids.Next();
    t += panel.Label(label, b.word, b.labelWidth, text);
    const int knobOver = ids.Next();
    t += Knob(knobOver, b.knob, Hex(0xFFFFFF), b.overEdge, Hex(0x666666));
    const int knobDown = ids.Next();
    t += Knob(knobDown, b.knob, Hex(0xCCCCCC), b.overEdge, Hex(0x333333));
    // The hit area runs from the knob's left edge to the end of the label and is as tall as the
    // knob.
    const Rect hitBox{b.knob.x - kKnobRadius, b.label.x + b.labelWidth, b.knob.y - kKnobRadius,
                      b.knob.y + kKnobRadius};
    const int hit = ids.Next();
    t += SolidRectangle(hit, hitBox, Hex(0x000000));
    const int glyph = ids.Next();
    t += GlyphShape(glyph, b.knob, b.glyph, text);
    const int glyphOver = ids.Next();
    t += GlyphShape(glyphOver, b.knob, b.glyph, Hex(0xFFFFFF));
    // With stateLabels 0, all three states show the same label character.
    int labelOver = label;
    if (b.stateLabels >= 1) {
        labelOver = ids.Next();
        t += panel.Label(labelOver, b.word, b.labelWidth, text);
    }
    int labelDown = labelOver;
    if (b.stateLabels >= 2) {
        labelDown = ids.Next();
        t += panel.Label(labelDown, b.word, b.labelWidth, text);
    }

    const Matrix atLabel = Matrix::Translate(b.label.x, b.label.y);
    DefineButton2 button{.id = ids.Next()};
    // Each state has its own knob. The glyph is dark when up and white when over or down, and the
    // labels share the same position.
    button.records = {
        {.up = true, .character = knob, .depth = 1},
        {.over = true, .character = knobOver, .depth = 2},
        {.down = true, .character = knobDown, .depth = 3},
        {.hit = true, .character = hit, .depth = 4},
        {.up = true, .character = glyph, .depth = 5},
        {.over = true, .down = true, .character = glyphOver, .depth = 6},
        {.up = true, .character = label, .depth = 7, .matrix = atLabel},
        {.over = true, .character = labelOver, .depth = 8, .matrix = atLabel},
        {.down = true, .character = labelDown, .depth = 9, .matrix = atLabel},
    };
    // kOverDownToOverUp fires when the button is released over itself.
    button.actions = {{kOverDownToOverUp, actions}};
    t += Write(button);
    return button.id;
}

Point Minus(Point a, Point b)
{
    return {a.x - b.x, a.y - b.y};
}

// A NEXT or PREV control: button looks, button, disabled looks and the
// two-frame sprite that switches between them; the sprite's id.
struct StepControl {
    const char* word;
    GlyphKind glyph;
    int stateLabels;
    Point buttonAt; // in the sprite
    Point labelAt;  // in the sprite; the disabled label goes here
    Point knobAt;   // in the sprite
};

int StepControlTags(Panel& panel, const StepControl& c, const Bytes& actions, Bytes& t)
{
    const int labelWidth = 900;
    // The button's knob and label are given relative to buttonAt. Example for NEXT: (400, 250)
    // minus (-32, -57) is (432, 307), and placing the button at (-32, -57) brings the knob back to
    // (400, 250).
    const ButtonLook look{c.word,        labelWidth, c.glyph, Hex(0x3366FF), Minus(c.knobAt, c.buttonAt),
                          Minus(c.labelAt, c.buttonAt), c.stateLabels};
    const int button = ButtonWithLooks(panel, look, actions, t);
    const int disabledKnob = panel.ids.Next();
    // The disabled knob is drawn straight at knobAt in the sprite's coordinates.
    t += FlatKnob(disabledKnob, c.knobAt, Hex(0xDDDDDD), Hex(0xBBBBBB));
    const int disabledLabel = panel.ids.Next();
    t += panel.Label(disabledLabel, c.word, labelWidth, Hex(0xCCCCCC));
    // Frame 1 stops on the live button. Frame 2 removes it and stops on the grey knob and label,
    // and updateFrame and hideControls pick between the two with gotoAndStop.
    Bytes frames = Write(DoAction{StopActions()});
    frames += Write(PlaceObject2{.depth = 1, .character = button, .matrix = Matrix::Translate(c.buttonAt.x, c.buttonAt.y)});
    frames += Write(ShowFrame{});
    frames += Write(RemoveObject2{1});
    frames += Write(DoAction{StopActions()});
    frames += Write(PlaceObject2{.depth = 1, .character = disabledKnob});
    frames += Write(PlaceObject2{.depth = 2, .character = disabledLabel,
                                 .matrix = Matrix::Translate(c.labelAt.x, c.labelAt.y)});
    frames += Write(ShowFrame{});
    const int sprite = panel.ids.Next();
    t += Write(DefineSprite{sprite, 2, frames});
    return sprite;
}

Bytes PanelTags(CharacterIds& ids)
{
    Bytes t;
    const int background = ids.Next();
    {
        DefineShape s{.id = background, .bounds = {-10, 4590, -10, 990}};
        s.shape.fills.push_back(FillStyle::SolidColor(Hex(0x999999)));
        s.shape.lines.push_back({20, Hex(0x333333)});
        s.shape.RectanglePath({0, 4580, 0, 980}, 1, 1);
        t += Write(s);
    }

    const Rect bar{-35, 4533, -14, 226};
    const int barShape = ids.Next();
    t += SolidRectangle(barShape, bar, Hex(0xE3E3E3));
    const int arial = ids.Next();
    t += Write(DeviceFont(arial, "Arial"));
    const int status = ids.Next();
    // The text shows the variable _parent.panelStatus, which updateStatus fills in.
    t += Write(DefineEditText{status, {.bounds = {-40, 2849, -40, 218}, .fontId = arial, .height = 160,
                                       .color = Hex(0x000000), .variable = "_parent.panelStatus",
                                       .text = "1 / 1"}});
    DefineShape lit{.id = ids.Next(), .bounds = bar};
    lit.shape.fills.push_back(
        FillStyle::Gradient(FillStyle::Linear, bar, {{0, Hex(0xFF6600)}, {255, Hex(0xFFCC00)}}));
    lit.shape.RectanglePath(bar, 1, 0);
    t += Write(lit);
    const Matrix atStatus = Matrix::Translate(150, 10);
    const int dragBar = ids.Next();
    // The bar is grey when up and shows the gradient when over or down, where the gradient also
    // serves as the hit area; the status text shows in all three states.
    t += Write(DefineButton2{
        .id = dragBar,
        .records = {{.up = true, .character = barShape, .depth = 1},
                    {.over = true, .down = true, .hit = true, .character = lit.id, .depth = 2},
                    {.up = true, .over = true, .down = true, .character = status, .depth = 3, .matrix = atStatus}}});

    Panel panel{ids};
    const int next = StepControlTags(panel,
                                     {.word = "NEXT", .glyph = GlyphKind::Right, .stateLabels = 1,
                                      .buttonAt = {-32, -57}, .labelAt = {640, 90}, .knobAt = {400, 250}},
                                     NextButtonActions(), t);
    const int prev = StepControlTags(panel,
                                     {.word = "PREV", .glyph = GlyphKind::Left, .stateLabels = 2,
                                      .buttonAt = {38, 3}, .labelAt = {690, 152}, .knobAt = {400, 312}},
                                     PrevButtonActions(), t);

    // AUTOPLAY and PAUSE share one spot of their sprite.
    const Point knobAt{300, 252}, labelAt{540, 92};
    // Different button offsets put both knobs at the same spot, (300, 252), in the sprite.
    const Point autoAt{-207, -56}, pauseAt{-161, 462};
    const int autoplay = ButtonWithLooks(panel,
                                         {"AUTOPLAY", 1100, GlyphKind::Right, Hex(0x3366FF), Minus(knobAt, autoAt),
                                          Minus(labelAt, autoAt), 1},
                                         AutoplayButtonActions(), t);
    const int pause = ButtonWithLooks(panel,
                                      {"PAUSE", 1100, GlyphKind::Pause, Hex(0x33CC33), Minus(knobAt, pauseAt),
                                       Minus(labelAt, pauseAt), 0},
                                      PauseButtonActions(), t);
    // Frame 1 stops on AUTOPLAY and frame 2 on PAUSE. StartAutoplay and the AUTOPLAY button go to
    // frame 2; the PAUSE button's prevFrame returns to frame 1.
    Bytes autoFrames = Write(DoAction{StopActions()});
    autoFrames += Write(PlaceObject2{.depth = 1, .character = autoplay, .matrix = Matrix::Translate(autoAt.x, autoAt.y)});
    autoFrames += Write(ShowFrame{});
    autoFrames += Write(RemoveObject2{1});
    autoFrames += Write(DoAction{StopActions()});
    autoFrames += Write(PlaceObject2{.depth = 1, .character = pause, .matrix = Matrix::Translate(pauseAt.x, pauseAt.y),
                                     .name = "panelPause_btn"});
    autoFrames += Write(ShowFrame{});
    const int autoSprite = ids.Next();
    t += Write(DefineSprite{autoSprite, 2, autoFrames});

    DefineShape grey{.id = ids.Next(), .bounds = {-50, 50, -50, 50}};
    grey.shape.fills.push_back(FillStyle::SolidColor(Hex(0x999999)));
    // The grey dot has radius 50 and no line; the green dot has radius 40 with a 20-twip rim.
    grey.shape.CirclePath(0, 0, 50, 1, 0);
    t += Write(grey);
    DefineShape green{.id = ids.Next(), .bounds = {-50, 50, -50, 50}};
    green.shape.fills.push_back(FillStyle::SolidColor(Hex(0x00FF00)));
    green.shape.lines.push_back({20, Hex(0x006600)});
    green.shape.CirclePath(0, 0, 40, 1, 1);
    t += Write(green);

    // Frame k lights k - 1 dots from the left.
    const int dotX[3] = {-120, 0, 120};
    Bytes dots = Write(DoAction{StopActions()});
    // Frame 1 places three grey dots. Each later frame swaps one more dot, left to right, for
    // green at the same depth, giving four frames.
    for (int d = 0; d < 3; ++d)
        dots += Write(PlaceObject2{.depth = d + 1, .character = grey.id, .matrix = Matrix::Translate(dotX[d], 0)});
    dots += Write(ShowFrame{});
    for (int d = 0; d < 3; ++d) {
        dots += Write(RemoveObject2{d + 1});
        dots += Write(PlaceObject2{.depth = d + 1, .character = green.id, .matrix = Matrix::Translate(dotX[d], 0)});
        dots += Write(ShowFrame{});
    }
    const int indicator = ids.Next();
    t += Write(DefineSprite{indicator, 4, dots});

    // The panel's own frame runs PanelActions, which sets the drag bar's handlers.
    Bytes frame = Write(DoAction{PanelActions()});
    frame += Write(PlaceObject2{.depth = 1, .character = background});
    frame += Write(PlaceObject2{.depth = 2, .character = dragBar, .matrix = Matrix::Translate(41, 20),
                                .name = "panelDragBar_btn"});
    frame += Write(PlaceObject2{.depth = 5, .character = next, .matrix = Matrix::Translate(1355, 411),
                                .name = "panelNext_mc"});
    frame += Write(PlaceObject2{.depth = 8, .character = prev, .matrix = Matrix::Translate(-19, 349),
                                .name = "panelPrev_mc"});
    frame += Write(PlaceObject2{.depth = 11, .character = autoSprite, .matrix = Matrix::Translate(2869, 409),
                                .name = "panelAuto_mc"});
    frame += Write(PlaceObject2{.depth = 13, .character = indicator, .matrix = Matrix::Translate(4261, 130),
                                .name = "panelIndicator_mc"});
    frame += Write(ShowFrame{});
    const int navPanel = ids.Next();
    t += Write(DefineSprite{navPanel, 1, frame});
    // Depth 3 was freed when the loader's text was removed. An alpha of 154 makes the panel partly
    // transparent.
    t += Write(PlaceObject2{.depth = 3, .character = navPanel, .matrix = Matrix::Translate(7728, 7995),
                            .color = ColorTransform::Alpha(154), .name = "navPanel_mc"});
    return t;
}

struct BuiltPlayer {
    Bytes tags;
    CharacterIds idsAfter;
};

BuiltPlayer BuildPlayer()
{
    BuiltPlayer p;
    CharacterIds& ids = p.idsAfter;
    Bytes& t = p.tags;
    t += LoaderTags(ids);
    t += Write(ShowFrame{});
    t += Write(DoAction{FrameTwoActions()});
    t += Write(ShowFrame{});
    // Removes the loader's bar, text and border (depths 1, 3 and 4); the curtain at depth 17 stays
    // for frames 2 and 4 to use.
    t += Write(RemoveObject2{1}) + Write(RemoveObject2{3}) + Write(RemoveObject2{4});
    t += PanelTags(ids);
    t += Write(ShowFrame{});
    // No ShowFrame closes the fourth frame in these tags.
    t += Write(DoAction{FrameFourActions()});
    return p;
}

} // namespace

const Bytes& PlayerTags(CharacterIds& ids)
{
    // The cached tags number their characters from the start, so any id handed out before them
    // would collide.
    if (ids.Last() != 0)
        throw std::logic_error("the player's characters come first in a movie");
    // Built on the first call only; later calls return the same bytes.
    static const BuiltPlayer player = BuildPlayer();
    // The caller's counter continues after the player's last id.
    ids = player.idsAfter;
    return player.tags;
}

} // namespace slidewell::swf
