/*
 * Generates the ActionScript bytecode for the player's frames and panel buttons, using the
 * expression helpers of PlayerScript.h. Frame 1's code sets itself up once: it parses the
 * configuration string from its constant pool into XML and sizes the stage, the curtain and the
 * loader. On every pass it then reports load progress, and frame 2 sends the movie back to frame 1
 * until all bytes are loaded. Frame 4 defines the navigation functions on _global, which the
 * panel's buttons, the key listener, the mouse handler and the per-frame autoplay check call by
 * name. State passes between frames and handlers through _global variables such as gFrameWidth,
 * autoplayStatus and delay.
 */
#include "swf/PlayerCode.h"

#include "PlayerScript.h"

namespace slidewell::swf {

using namespace script;

// FrameOneCode is encoded against this same list with the configuration left empty, and it reaches
// the configuration only through PoolIndex{kConfigConstant}. Both calls must therefore produce the
// entries in the same order, and that constant must name the configuration's position in this
// list.
std::vector<std::string> FrameOnePool(const std::string& config)
{
    return {"initExec", "undefined", "_global", "gConfig_str", config, "gConfig_xml", "XML", "Stage", "align",
            "firstChild", "attributes", "scaleMode", "showMenu", "true", "gFrameWidth", "frameWidth",
            "gFrameHeight", "frameHeight", "Curtain_mc", "_width", "_height", "ldrProgress_mc", "_x", "_y",
            "ldrBorder_mc", "ldrStatus_txt", "_alpha", "ldrBytesLoaded", "getBytesLoaded", "ldrBytesTotal",
            "getBytesTotal", "ldrPercentLoaded", "text", " %", "_xscale",
            // Reading the configuration in every player (see ConfigXml).
            "<c>", "toLowerCase", "</c>", "toUpperCase", "scalemode", "showall", "showAll", "noScale", "showmenu",
            "framewidth", "frameheight"};
}

namespace {

Expr Global() { return Var("_global"); }

// The configuration as XML that Flash Player, Ruffle and AwayFL read alike:
// one root element around the two, since AwayFL keeps only the first
// top-level element, and every name in lower case, since AwayFL lowers the
// names a SWF 6 movie looks up but not the attributes' own. The text itself
// stays as written.
Expr ConfigXml()
{
    // With a configuration of '<init showMenu="true" ...></init><config ...>...</config>', the
    // parsed source is '<c><init showmenu="true" ...></init><config ...>...</config></c>'. Values
    // are lowered along with names, so every comparison in the player uses lower-case literals
    // such as "showall".
    return New("XML", {Add(Add(S("<c>"), Method(Mem(Global(), "gConfig_str"), "toLowerCase")), S("</c>"))});
}

// Centres a clip along one axis of the frame: (frame - clip size) / 2.
void Centre(ActionAssembler& a, const char* clip, const char* axis, const char* frame, const char* size)
{
    // Example: gFrameWidth 640 and a clip 200 wide give _x = (640 - 200) / 2 = 220. The frame size
    // is read as a variable, which finds the value stored on _global.
    SetMem(a, Var(clip), axis, Div(Sub(Var(frame), Mem(Var(clip), size)), I(2)));
}

} // namespace

namespace {

// Frame 1's actions without their pool. Pushes are encoded against the pool
// with an empty configuration, so the text is only ever data.
Bytes FrameOneCode()
{
    ActionAssembler a;
    // The block runs only on the first pass. initExec stays undefined until the block sets it, and
    // frame 2 keeps sending the movie back here while it loads.
    When(a, Eq(TypeOf(Var("initExec")), S("undefined")), [](ActionAssembler& a) {
        SetVar(a, "initExec", Lit(true));
        // Pushes the pool entry rather than the text, so the encoded bytes don't depend on the
        // configuration and FrameOneActions can reuse them for every movie.
        SetMem(a, Global(), "gConfig_str", Lit(PoolIndex{kConfigConstant}));
        SetMem(a, Global(), "gConfig_xml", ConfigXml());
        // The XML's first child is the <c> wrapper, and its first child is the <init> element,
        // whose attributes carry the stage settings.
        const Expr init = Path({"gConfig_xml", "firstChild", "firstChild", "attributes"});
        // An absent align leaves the player's default, centred.
        SetMem(a, Var("Stage"), "align", Method(Mem(init, "align"), "toUpperCase"));
        // Any other value, an absent attribute included, gives noScale.
        When(
            a, Eq(Mem(init, "scalemode"), S("showall")),
            [](ActionAssembler& a) { SetMem(a, Var("Stage"), "scaleMode", S("showAll")); },
            [](ActionAssembler& a) { SetMem(a, Var("Stage"), "scaleMode", S("noScale")); });
        // The menu shows only for the exact string "true".
        SetMem(a, Var("Stage"), "showMenu", Eq(Mem(init, "showmenu"), S("true")));
        // The frame size is kept as the attribute strings; the arithmetic and property sets below
        // turn them into numbers.
        SetMem(a, Global(), "gFrameWidth", Mem(init, "framewidth"));
        SetMem(a, Global(), "gFrameHeight", Mem(init, "frameheight"));
        SetMem(a, Var("Curtain_mc"), "_width", Var("gFrameWidth"));
        SetMem(a, Var("Curtain_mc"), "_height", Var("gFrameHeight"));
        // The bar, the border and the text are centred across the frame. Only the bar and the
        // border are centred down it, because the text is then placed under the bar.
        Centre(a, "ldrProgress_mc", "_x", "gFrameWidth", "_width");
        Centre(a, "ldrBorder_mc", "_x", "gFrameWidth", "_width");
        Centre(a, "ldrStatus_txt", "_x", "gFrameWidth", "_width");
        Centre(a, "ldrProgress_mc", "_y", "gFrameHeight", "_height");
        Centre(a, "ldrBorder_mc", "_y", "gFrameHeight", "_height");
        // The text's top goes one text height below the bar's y. Example: a bar at 150 and text 12
        // high put the text at 162.
        SetMem(a, Var("ldrStatus_txt"), "_y", Add(Path({"ldrProgress_mc", "_y"}), Path({"ldrStatus_txt", "_height"})));
        // Frame 2 makes the curtain opaque again when loading ends, and frame 4 clears it.
        SetMem(a, Var("Curtain_mc"), "_alpha", I(0));
    });
    // These steps run on every pass of frame 1, so the figures refresh while frame 2 loops back.
    SetVar(a, "ldrBytesLoaded", Call("getBytesLoaded"));
    SetVar(a, "ldrBytesTotal", Call("getBytesTotal"));
    // Example: 3000 of 12000 bytes gives int(0.25 * 100) = 25, shown as "25 %" and as a 25 percent
    // horizontal scale of the progress clip.
    SetVar(a, "ldrPercentLoaded", Int(Mul(Div(Var("ldrBytesLoaded"), Var("ldrBytesTotal")), I(100))));
    SetMem(a, Var("ldrStatus_txt"), "text", Add(Var("ldrPercentLoaded"), S(" %")));
    SetMem(a, Var("ldrProgress_mc"), "_xscale", Var("ldrPercentLoaded"));
    // Only the pool's order matters here, since the configuration itself is reached through its
    // index.
    return a.Encode(FrameOnePool({}));
}

} // namespace

Bytes FrameOneActions(const std::string& config)
{
    // Built once per process, because the code is the same for every configuration; only the pool
    // written before it differs between movies.
    static const Bytes code = FrameOneCode();
    ByteWriter out;
    // The pool has to come before the code that refers to its indices, and aEnd closes the action
    // list.
    out.Append(ConstantPool(FrameOnePool(config)));
    out.Append(code);
    out.U8(aEnd);
    return out.out;
}

Bytes FrameTwoActions()
{
    ActionAssembler a;
    // Uses the byte counts left by frame 1's last pass. While bytes remain, GotoFrame(0) goes to
    // the first frame (GotoFrame counts from zero) so the progress refreshes. Once everything is
    // in, the curtain turns opaque and the movie plays on.
    When(
        a, Less(Var("ldrBytesLoaded"), Var("ldrBytesTotal")),
        [](ActionAssembler& a) { a.GotoFrame(0).Op(aPlay); },
        [](ActionAssembler& a) {
            SetMem(a, Var("Curtain_mc"), "_alpha", I(100));
            a.Op(aPlay);
        });
    return a.Assemble({});
}

Bytes PanelActions()
{
    ActionAssembler a;
    const Expr panel = Path({"_root", "navPanel_mc"});
    // StartDrag pops the target, the lock flag and the constrain flag, then the bounds. The values
    // are therefore pushed in reverse order, bounds first.
    SetMem(a, Var("panelDragBar_btn"), "onPress", Function({}, [panel](ActionAssembler& a) {
               // left, top, right, bottom, constrained, not locked to the centre, target
               a.Push({std::int32_t{0}, std::int32_t{0}});
               // Example: with gFrameWidth 640 and a panel 230 wide, the right bound is 640 - 230
               // + 4 = 414. With gFrameHeight 480 and a panel 50 high, the bottom bound is 430.
               Add(Sub(Var("gFrameWidth"), Mem(panel, "_width")), I(4))(a);
               Sub(Var("gFrameHeight"), Mem(panel, "_height"))(a);
               a.Push({true, false});
               panel(a);
               a.Op(aStartDrag);
           }));
    // Ends the drag that onPress started.
    SetMem(a, Var("panelDragBar_btn"), "onRelease",
           Function({}, [](ActionAssembler& a) { a.Op(aEndDrag); }));
    return a.Assemble(a.Strings());
}

namespace {

Expr Slides() { return Var("navSlides_mc"); }
Expr Fade() { return Var("fade_mc"); }
Expr Panel() { return Var("navPanel_mc"); }
Expr PanelChild(const char* name) { return Mem(Var("navPanel_mc"), name); }
Expr Current() { return Mem(Slides(), "_currentframe"); }
Expr Total() { return Mem(Slides(), "_totalframes"); }

void GotoAndStop(ActionAssembler& a, Expr clip, Expr frame)
{
    // Do drops gotoAndStop's return value, so the stack stays level.
    Do(a, Method(clip, "gotoAndStop", {frame}));
}

void Run(ActionAssembler& a, const char* function, std::vector<Expr> args = {})
{
    // The function is looked up by name when the code runs, which is how the globals from frame 4
    // are reached; its result is dropped.
    Do(a, Call(function, std::move(args)));
}

// AUTOPLAY: start the timer, PAUSE shows.
void StartAutoplay(ActionAssembler& a)
{
    Run(a, "autoplayInit");
    SetMem(a, Var("_global"), "autoplayStatus", I(1));
    // Frame 2 of panelAuto_mc holds the PAUSE button and frame 1 holds AUTOPLAY.
    GotoAndStop(a, PanelChild("panelAuto_mc"), I(2));
}

// PAUSE: refresh the buttons, clear the indicator, AUTOPLAY shows.
void StopAutoplay(ActionAssembler& a)
{
    Run(a, "updateFrame");
    SetMem(a, Var("_global"), "autoplayStatus", I(0));
    // Frame 1 of the indicator shows three grey dots.
    GotoAndStop(a, PanelChild("panelIndicator_mc"), I(1));
    GotoAndStop(a, PanelChild("panelAuto_mc"), I(1));
}

// Builds code == v1 || code == v2 || ...; for example {8, 37} gives code == 8 || code == 37, with
// code emitted again for each value. An empty list leaves e empty, an Expr that must not be
// applied.
Expr Among(const Expr& code, const std::vector<std::int32_t>& values)
{
    Expr e;
    for (std::int32_t v : values) {
        Expr test = Eq(code, I(v));
        e = e ? Or(e, test) : test;
    }
    return e;
}

void DefineGlobal(ActionAssembler& a, const char* name, std::vector<std::string> params, Block body)
{
    // Stored on _global so every timeline, button and handler reaches the function by its bare
    // name.
    SetMem(a, Var("_global"), name, Function(std::move(params), std::move(body)));
}

} // namespace

Bytes FrameFourActions()
{
    ActionAssembler a;
    // The configuration's names in lower case, as ConfigXml makes them.
    const Expr config = Path({"gConfig_xml", "firstChild", "firstChild", "nextSibling"});
    // The attributes of the <config> element, the <init> element's next sibling.
    const Expr attrs = Mem(config, "attributes");

    // Autoplay starts off, with a fixed 3-second delay and an empty per-slide list, until the
    // configuration says otherwise.
    SetMem(a, Var("_global"), "autoplayStatus", I(0));
    SetMem(a, Var("_global"), "delay", I(3));
    SetMem(a, Var("_global"), "delay_array", New("Array"));
    // Each flag is true only when its attribute equals the literal exactly; for example, transanim
    // must be "fade".
    SetMem(a, Var("_global"), "gUseFade", Eq(Mem(attrs, "transanim"), S("fade")));
    SetMem(a, Var("_global"), "gAutoStart", Eq(Mem(attrs, "autostart"), S("true")));
    SetMem(a, Var("_global"), "gLoop", Eq(Mem(attrs, "loop"), S("true")));
    // A fixdelay of "-1" selects per-slide delays from the <slideProp> children. Any other value
    // is one fixed delay in seconds, since autoplay compares it times 1000 with elapsed
    // milliseconds.
    SetMem(a, Var("_global"), "gUsePptTiming", Eq(Mem(attrs, "fixdelay"), S("-1")));
    When(
        a, Var("gUsePptTiming"),
        [config](ActionAssembler& a) {
            Local(a, "slideNode", Mem(config, "firstChild"));
            While(a, Not(Eq(Var("slideNode"), Lit(Null{}))), [](ActionAssembler& a) {
                // Delays are kept in document order, so delay_array[i] belongs to slide i + 1.
                Do(a, Method(Var("delay_array"), "push", {Int(Path({"slideNode", "attributes", "delay"}))}));
                SetVar(a, "slideNode", Path({"slideNode", "nextSibling"}));
            });
        },
        [attrs](ActionAssembler& a) { SetVar(a, "delay", Int(Mem(attrs, "fixdelay"))); });

    DefineGlobal(a, "updateFrame", {"inc"}, [](ActionAssembler& a) {
        // Example: on slide 4 of 10, an inc of -1 gives newFrame 3.
        Local(a, "newFrame", Add(Current(), Var("inc")));
        // Nothing moves while a fade is still running (fade_mc above 5 alpha), when newFrame falls
        // outside 1 to total, or when it equals the current slide. Example: on slide 1, an inc of
        // -1 gives 0, so the slide stays.
        const Expr idle = Not(Greater(Mem(Fade(), "_alpha"), I(5)));
        const Expr inRange = And(Not(Less(Var("newFrame"), I(1))), Not(Greater(Var("newFrame"), Total())));
        const Expr moves = Not(Eq(Var("newFrame"), Current()));
        When(a, And(idle, And(inRange, moves)), [](ActionAssembler& a) { Run(a, "fadeSlide", {Var("newFrame")}); });
        // The status and buttons refresh even when the slide didn't move.
        Run(a, "updateStatus");
        // Frame 2 of a step control is its disabled look, so PREV greys out on the first slide and
        // NEXT on the last; a one-slide show disables both.
        When(
            a, Eq(Current(), I(1)), [](ActionAssembler& a) { GotoAndStop(a, PanelChild("panelPrev_mc"), I(2)); },
            [](ActionAssembler& a) { GotoAndStop(a, PanelChild("panelPrev_mc"), I(1)); });
        When(
            a, Eq(Current(), Total()), [](ActionAssembler& a) { GotoAndStop(a, PanelChild("panelNext_mc"), I(2)); },
            [](ActionAssembler& a) { GotoAndStop(a, PanelChild("panelNext_mc"), I(1)); });
    });

    DefineGlobal(a, "fadeSlide", {"newFrame"}, [](ActionAssembler& a) {
        When(
            a, Var("gUseFade"),
            [](ActionAssembler& a) {
                // The copy shows the slide being left and fades out over it.
                GotoAndStop(a, Fade(), Current());
                // Starts almost opaque so that the old slide first hides the new one beneath it.
                SetMem(a, Fade(), "_alpha", I(96));
                GotoAndStop(a, Slides(), Var("newFrame"));
                // On each frame the copy's alpha drops by 20 until it is below 5, and then the
                // handler deletes itself. Until then, updateFrame's idle test holds back further
                // moves.
                SetMem(a, Fade(), "onEnterFrame", Function({}, [](ActionAssembler& a) {
                           When(
                               a, Less(Path({"this", "_alpha"}), I(5)),
                               [](ActionAssembler& a) {
                                   // aDelete pops the name and the object and pushes a result,
                                   // which aPop drops.
                                   a.Push({std::string("this")}).Op(aGetVariable);
                                   a.Push({std::string("onEnterFrame")}).Op(aDelete).Op(aPop);
                               },
                               [](ActionAssembler& a) {
                                   SetMem(a, Var("this"), "_alpha", Sub(Path({"this", "_alpha"}), I(20)));
                               });
                       }));
            },
            [](ActionAssembler& a) { GotoAndStop(a, Slides(), Var("newFrame")); });
    });

    DefineGlobal(a, "updateStatus", {}, [](ActionAssembler& a) {
        // Add2 with a string operand joins text; for example, slide 3 of 12 gives "3 / 12".
        SetVar(a, "panelStatus", Add(Add(Current(), S(" / ")), Total()));
        // The counter's text field sits in the drag bar button and is bound to
        // _parent.panelStatus. Flash Player and Ruffle resolve that from the
        // panel, which holds the button; AwayFL from the button itself.
        SetMem(a, Panel(), "panelStatus", Var("panelStatus"));
    });

    DefineGlobal(a, "autoplayInit", {}, [](ActionAssembler& a) {
        // getTimer's milliseconds mark the start of the current slide's interval.
        SetVar(a, "startTime", Timer());
        // The step controls show their disabled look while autoplay runs.
        Run(a, "hideControls");
        Run(a, "updateStatus");
        When(a, Var("gUsePptTiming"), [](ActionAssembler& a) {
            // Picks the current slide's delay; for example, slide 3 reads delay_array[2].
            SetVar(a, "delay", Index(Var("delay_array"), Sub(Current(), I(1))));
        });
    });

    DefineGlobal(a, "autoplay", {}, [](ActionAssembler& a) {
        // Runs on every frame as navSlides_mc.onEnterFrame and does nothing while autoplayStatus
        // is 0.
        When(a, Not(Eq(Var("autoplayStatus"), I(0))), [](ActionAssembler& a) {
            SetVar(a, "curTime", Timer());
            SetVar(a, "elapsedTime", Sub(Var("curTime"), Var("startTime")));
            // Quarter intervals elapsed: one more dot lights at each.
            SetVar(a, "indicatorFrame", Int(Div(I(4), Div(Var("delay"), Div(Var("elapsedTime"), I(1000))))));
            GotoAndStop(a, PanelChild("panelIndicator_mc"), Add(Var("indicatorFrame"), I(1)));
            // Acts once a whole delay has passed.
            When(a, Not(Less(Var("elapsedTime"), Mul(Var("delay"), I(1000)))), [](ActionAssembler& a) {
                When(
                    a, And(Eq(Current(), Total()), Var("gLoop")),
                    [](ActionAssembler& a) { Run(a, "updateFrame", {Sub(I(1), Total())}); },
                    [](ActionAssembler& a) { Run(a, "updateFrame", {I(1)}); });
                // Restarts the timing, and the delay, for the slide now shown.
                Run(a, "autoplayInit");
                // This is tested after the move, so with loop off autoplay ends once the last
                // slide shows. prevFrame turns panelAuto_mc from PAUSE back to AUTOPLAY.
                When(a, And(Eq(Current(), Total()), Not(Var("gLoop"))), [](ActionAssembler& a) {
                    Run(a, "updateFrame");
                    SetMem(a, Var("_global"), "autoplayStatus", I(0));
                    GotoAndStop(a, PanelChild("panelIndicator_mc"), I(1));
                    Do(a, Method(PanelChild("panelAuto_mc"), "prevFrame"));
                });
            });
        });
    });

    DefineGlobal(a, "hideControls", {}, [](ActionAssembler& a) {
        // Frame 2 is each step control's disabled look.
        GotoAndStop(a, PanelChild("panelNext_mc"), I(2));
        GotoAndStop(a, PanelChild("panelPrev_mc"), I(2));
    });

    // Stops the main timeline here; the slides change inside navSlides_mc instead.
    a.Op(aStop);
    // Sets the first status text and button states.
    Run(a, "updateFrame");
    // Assigns the function itself, not the result of a call.
    SetMem(a, Slides(), "onEnterFrame", Var("autoplay"));
    SetMem(a, Panel(), "_visible", Eq(Mem(attrs, "shownavpanel"), S("true")));
    When(
        a, Mem(Panel(), "_visible"),
        [](ActionAssembler& a) {
            // Bottom right, 18 pixels from the edges.
            SetMem(a, Panel(), "_x", Sub(Sub(Var("gFrameWidth"), Mem(Panel(), "_width")), I(18)));
            SetMem(a, Panel(), "_y", Sub(Sub(Var("gFrameHeight"), Mem(Panel(), "_height")), I(18)));
        },
        [](ActionAssembler& a) {
            // Without the panel the left third of the frame goes back, the rest forward.
            SetMem(a, Slides(), "onMouseUp", Function({}, [](ActionAssembler& a) {
                       When(
                           a, Less(Path({"_root", "_xmouse"}), Div(Var("gFrameWidth"), I(3))),
                           [](ActionAssembler& a) { Run(a, "updateFrame", {I(-1)}); },
                           [](ActionAssembler& a) { Run(a, "updateFrame", {I(1)}); });
                   }));
        });

    SetVar(a, "keyListener", New("Object"));
    SetMem(a, Var("keyListener"), "onKeyDown", Function({}, [](ActionAssembler& a) {
               Local(a, "code", Method(Var("Key"), "getCode"));
               // 80 is the P key, which toggles autoplay.
               When(a, Eq(Var("code"), I(80)), [](ActionAssembler& a) {
                   When(a, Eq(Var("autoplayStatus"), I(1)), StopAutoplay, StartAutoplay);
               });
               // Tested after the toggle, so a P that stops autoplay also reaches this block,
               // where 80 matches no group. Navigation keys act only while autoplay is off.
               When(a, Eq(Var("autoplayStatus"), I(0)), [](ActionAssembler& a) {
                   // The key groups are disjoint, so at most one of them acts.
                   const std::pair<std::vector<std::int32_t>, Expr> keys[] = {
                       {{32, 13, 108, 39}, I(1)},                 // Space, Enter, 108, Right
                       {{8, 37}, I(-1)},                          // Backspace, Left
                       {{36, 33, 38}, Sub(I(1), Current())},      // Home, Page Up, Up: first slide
                       {{35, 34, 40}, Sub(Total(), Current())},   // End, Page Down, Down: last slide
                   };
                   for (const auto& [codes, inc] : keys) {
                       When(a, Among(Var("code"), codes), [inc](ActionAssembler& a) { Run(a, "updateFrame", {inc}); });
                   }
               });
           }));
    // Key calls the listener's onKeyDown for each key pressed.
    Do(a, Method(Var("Key"), "addListener", {Var("keyListener")}));

    // The copy for the cross-fade lies above the slides and under the panel.
    Slides()(a);
    a.Push({std::string("fade_mc")});
    // getDepth reports a placed clip's depth 16384 below the numbering CloneSprite takes. This
    // value therefore puts the copy one depth under the panel.
    Add(Sub(Method(Panel(), "getDepth"), I(1)), I(16384))(a);
    a.Op(aCloneSprite);
    // A transparent copy lets updateFrame's idle test pass and leaves the slides visible.
    SetMem(a, Fade(), "_alpha", I(0));
    SetMem(a, Var("Curtain_mc"), "_alpha", I(0));
    When(a, Var("gAutoStart"), StartAutoplay);
    return a.Assemble(a.Strings());
}

namespace {

// Each button's code is assembled on its own with an empty pool list.
Bytes Button(const std::function<void(ActionAssembler&)>& body)
{
    ActionAssembler a;
    body(a);
    return a.Assemble({});
}

} // namespace

Bytes NextButtonActions()
{
    return Button([](ActionAssembler& a) { Run(a, "updateFrame", {I(1)}); });
}

Bytes PrevButtonActions()
{
    return Button([](ActionAssembler& a) { Run(a, "updateFrame", {I(-1)}); });
}

Bytes AutoplayButtonActions()
{
    // Button actions run in the timeline that holds the button, so nextFrame turns panelAuto_mc to
    // its PAUSE frame.
    return Button([](ActionAssembler& a) {
        Run(a, "autoplayInit");
        SetMem(a, Var("_global"), "autoplayStatus", I(1));
        a.Op(aNextFrame);
    });
}

Bytes PauseButtonActions()
{
    return Button([](ActionAssembler& a) {
        Run(a, "updateFrame");
        SetMem(a, Var("_global"), "autoplayStatus", I(0));
        // A full path is needed because a bare navPanel_mc would be looked up in panelAuto_mc, the
        // button's own timeline.
        GotoAndStop(a, Path({"_root", "navPanel_mc", "panelIndicator_mc"}), I(1));
        a.Op(aPrevFrame);
    });
}

} // namespace slidewell::swf
