/*
 * Each Expr is a closure that emits code leaving one value on the stack when applied to an
 * assembler, and the statement helpers consume them. Expressions are copied into the closures that
 * use them and emitted every time they are applied, so an Expr used twice is also evaluated twice
 * at run time. Operands are emitted left to right, matching the order in which each SWF action
 * pops them.
 */
#pragma once
// Expression helpers over the action assembler, so that the player's code
// reads as statements rather than stack traffic.

#include "swf/ActionAssembler.h"

#include <functional>

namespace slidewell::swf::script {

using Expr = std::function<void(ActionAssembler&)>;
using Block = std::function<void(ActionAssembler&)>;

inline Expr Lit(Value v)
{
    return [v](ActionAssembler& a) { a.Push({v}); };
}
inline Expr S(const char* s) { return Lit(std::string(s)); }
inline Expr I(std::int32_t v) { return Lit(v); }

inline Expr Var(const std::string& name)
{
    return [name](ActionAssembler& a) { a.Push({name}).Op(aGetVariable); };
}

inline Expr Mem(Expr object, const std::string& name)
{
    return [object, name](ActionAssembler& a) {
        object(a);
        a.Push({name}).Op(aGetMember);
    };
}

// Unlike Mem, the key is computed at run time; for example, delay_array[current - 1].
inline Expr Index(Expr object, Expr key)
{
    return [object, key](ActionAssembler& a) {
        object(a);
        key(a);
        a.Op(aGetMember);
    };
}

// A dotted path: the first name is a variable, the rest members.
inline Expr Path(std::initializer_list<const char*> names)
{
    // The list must hold at least one name.
    auto it = names.begin();
    Expr e = Var(*it);
    for (++it; it != names.end(); ++it)
        e = Mem(e, *it);
    return e;
}

inline void PushArgs(ActionAssembler& a, const std::vector<Expr>& args)
{
    // Arguments go on in reverse with the count on top, the order the call actions pop them, so
    // the first argument sits just under the count.
    for (auto it = args.rbegin(); it != args.rend(); ++it)
        (*it)(a);
    a.Push({static_cast<std::int32_t>(args.size())});
}

inline Expr Call(const std::string& name, std::vector<Expr> args = {})
{
    return [name, args](ActionAssembler& a) {
        PushArgs(a, args);
        a.Push({name}).Op(aCallFunction);
    };
}

inline Expr Method(Expr object, const std::string& name, std::vector<Expr> args = {})
{
    return [object, name, args](ActionAssembler& a) {
        PushArgs(a, args);
        object(a);
        // The object and then the name go above the arguments for aCallMethod.
        a.Push({name}).Op(aCallMethod);
    };
}

inline Expr New(const std::string& name, std::vector<Expr> args = {})
{
    return [name, args](ActionAssembler& a) {
        PushArgs(a, args);
        a.Push({name}).Op(aNewObject);
    };
}

inline Expr Op2(Expr l, Expr r, Action op)
{
    return [l, r, op](ActionAssembler& a) {
        l(a);
        r(a);
        a.Op(op);
    };
}
// Add2 joins text when either side is a string and adds numbers otherwise.
inline Expr Add(Expr l, Expr r) { return Op2(l, r, aAdd2); }
inline Expr Sub(Expr l, Expr r) { return Op2(l, r, aSubtract); }
inline Expr Mul(Expr l, Expr r) { return Op2(l, r, aMultiply); }
inline Expr Div(Expr l, Expr r) { return Op2(l, r, aDivide); }
inline Expr Eq(Expr l, Expr r) { return Op2(l, r, aEquals2); }
// Not(Less(l, r)) serves as l >= r, and Not(Greater(l, r)) as l <= r.
inline Expr Less(Expr l, Expr r) { return Op2(l, r, aLess2); }
inline Expr Greater(Expr l, Expr r) { return Op2(l, r, aGreater); }

inline Expr Unary(Expr e, Action op)
{
    return [e, op](ActionAssembler& a) {
        e(a);
        a.Op(op);
    };
}
inline Expr Not(Expr e) { return Unary(e, aNot); }
// aToInteger drops the fraction, so 25.9 becomes 25.
inline Expr Int(Expr e) { return Unary(e, aToInteger); }
inline Expr TypeOf(Expr e) { return Unary(e, aTypeOf); }
inline Expr Timer()
{
    // Pushes the milliseconds since the movie began playing.
    return [](ActionAssembler& a) { a.Op(aGetTime); };
}

// Short-circuit "and" and "or" of conditions, leaving a boolean.
inline Expr And(Expr l, Expr r)
{
    return [l, r](ActionAssembler& a) {
        auto done = a.NewLabel();
        l(a);
        // When l is falsy, its copy stays as the result and r is skipped. Otherwise the copy is
        // popped and r's value is the result.
        a.Op(aPushDuplicate).Op(aNot).If(done).Op(aPop);
        r(a);
        a.Bind(done);
    };
}
inline Expr Or(Expr l, Expr r)
{
    return [l, r](ActionAssembler& a) {
        auto done = a.NewLabel();
        l(a);
        // A truthy l stays as the result; only a falsy one is popped and replaced by r.
        a.Op(aPushDuplicate).If(done).Op(aPop);
        r(a);
        a.Bind(done);
    };
}

inline Expr Function(std::vector<std::string> params, Block body)
{
    // An anonymous function, left on the stack as a value for a variable or member.
    return [params, body](ActionAssembler& a) { a.Function("", params, body); };
}

inline void SetVar(ActionAssembler& a, const std::string& name, Expr value)
{
    a.Push({name});
    value(a);
    a.Op(aSetVariable);
}

inline void Local(ActionAssembler& a, const std::string& name, Expr value)
{
    a.Push({name});
    value(a);
    // aDefineLocal makes the variable local to the function being defined.
    a.Op(aDefineLocal);
}

inline void SetMem(ActionAssembler& a, Expr object, const std::string& name, Expr value)
{
    object(a);
    a.Push({name});
    // Pushes the object, the name and the value, the order aSetMember pops them.
    value(a);
    a.Op(aSetMember);
}

// Evaluates for the side effect and drops the result.
inline void Do(ActionAssembler& a, Expr e)
{
    e(a);
    a.Op(aPop);
}

inline void When(ActionAssembler& a, Expr condition, Block then, Block otherwise = nullptr)
{
    auto skip = a.NewLabel();
    condition(a);
    // If jumps when its value is true, so the negated condition skips the then block.
    a.Op(aNot).If(skip);
    then(a);
    if (otherwise) {
        auto end = a.NewLabel();
        // The then block ends with a jump past the else block.
        a.Jump(end).Bind(skip);
        otherwise(a);
        a.Bind(end);
    } else {
        a.Bind(skip);
    }
}

inline void While(ActionAssembler& a, Expr condition, Block body)
{
    auto top = a.NewLabel();
    auto out = a.NewLabel();
    a.Bind(top);
    condition(a);
    // The condition is tested again before each pass, and a false value leaves the loop.
    a.Op(aNot).If(out);
    body(a);
    a.Jump(top).Bind(out);
}

} // namespace slidewell::swf::script
