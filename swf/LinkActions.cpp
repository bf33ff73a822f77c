#include "swf/LinkActions.h"

#include "PlayerScript.h"

namespace slidewell::swf {

using namespace script;

namespace {

Expr Slides() { return Path({"_root", "navSlides_mc"}); }
Expr Current() { return Mem(Slides(), "_currentframe"); }

void Delete(ActionAssembler& a, Expr object, const char* name)
{
    object(a);
    a.Push({std::string(name)}).Op(aDelete).Op(aPop);
}

// The player's step, as a key press takes it; a running autoplay starts its
// interval again on the slide reached.
void Step(ActionAssembler& a, Expr inc)
{
    Do(a, Call("updateFrame", {inc}));
    When(a, Eq(Var("autoplayStatus"), I(1)), [](ActionAssembler& a) { Do(a, Call("autoplayInit")); });
}

} // namespace

Bytes LinkPressActions()
{
    ActionAssembler a;
    // The player's click handler set aside until the next mouse-up, which
    // puts it back instead of acting; it exists only with the panel hidden.
    const Expr handler = Mem(Slides(), "onMouseUp");
    const Expr saved = Mem(Slides(), "linkMouseUp");
    When(a, And(Eq(TypeOf(handler), S("function")), Not(Eq(TypeOf(saved), S("function")))), [=](ActionAssembler& a) {
        SetMem(a, Slides(), "linkMouseUp", handler);
        SetMem(a, Slides(), "onMouseUp", Function({}, [](ActionAssembler& a) {
                   SetMem(a, Var("this"), "onMouseUp", Path({"this", "linkMouseUp"}));
                   Delete(a, Var("this"), "linkMouseUp");
               }));
    });
    return a.Assemble({});
}

Bytes LinkReleaseActions(const SlideLink& link)
{
    ActionAssembler a;
    switch (link.kind) {
    case SlideLink::Kind::Url:
        a.Push({link.url, link.target}).GetUrl2();
        break;
    case SlideLink::Kind::Slide:
        Step(a, Sub(I(link.slide), Current()));
        break;
    case SlideLink::Kind::Next:
        Step(a, I(1));
        break;
    case SlideLink::Kind::Previous:
        Step(a, I(-1));
        break;
    case SlideLink::Kind::Last:
        Step(a, Sub(Mem(Slides(), "_totalframes"), Current()));
        break;
    }
    return a.Assemble({});
}

Bytes LinkLayerActions()
{
    ActionAssembler a;
    When(a, Not(Eq(Path({"_parent", "_name"}), S("navSlides_mc"))),
         [](ActionAssembler& a) { SetMem(a, Var("this"), "_visible", Lit(false)); });
    return a.Assemble({});
}

} // namespace slidewell::swf
