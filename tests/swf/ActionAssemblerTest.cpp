/*
 * Checks the assembler's bytes against hand-encoded SWF action records: each push value type,
 * relative branch offsets, and a function definition with its constant pool.
 */
#include "swf/ActionAssembler.h"
#include "swf/Tags.h"

#include <gtest/gtest.h>

using namespace slidewell::swf;

TEST(ActionAssembler, PushesEveryValueType)
{
    ActionAssembler a;
    // "pooled" is in the pool passed to Encode, so it is pushed as constant 0. The record body
    // totals 3+2+1+2+9+5+2 = 24 bytes.
    a.Push({std::string("x"), std::string("pooled"), Null{}, true, 1.5, std::int32_t{-2}, PoolIndex{4}});
    const Bytes expected = {
        0x96, 24, 0,                     // one Push record
        0, 'x', 0,                       // string
        8, 0,                            // constant 0
        2,                               // null
        5, 1,                            // boolean
        6, 0x00, 0x00, 0xF8, 0x3F, 0, 0, 0, 0, // 1.5, high half first
        7, 0xFE, 0xFF, 0xFF, 0xFF,       // integer
        8, 4,                            // constant 4
    };
    EXPECT_EQ(a.Encode({"pooled"}), expected);
}

TEST(ActionAssembler, BranchesCountFromTheEndOfTheBranch)
{
    ActionAssembler a;
    auto top = a.NewLabel();
    auto out = a.NewLabel();
    a.Bind(top).Op(aPlay).If(out).Jump(top).Bind(out).Op(aStop);
    // If sits at offset 1 and ends at 6; its +5 skips the 5-byte Jump to Stop at 11. Jump ends at
    // 11, so -11 (0xFFF5) lands on Play at 0.
    EXPECT_EQ(a.Encode({}), (Bytes{0x06, 0x9D, 2, 0, 5, 0, 0x99, 2, 0, 0xF5, 0xFF, 0x07}));
}

TEST(ActionAssembler, FunctionBodyLengthAndPoolAreComputed)
{
    ActionAssembler a;
    a.Function("f", {"p"}, [](ActionAssembler& body) { body.Push({std::string("p")}).Op(aGetVariable); });
    // Passing the collected strings makes Assemble prefix a pool record and end with action 0x00.
    const Bytes code = a.Assemble(a.Strings());
    const Bytes expected = {
        0x88, 4, 0, 1, 0, 'p', 0,              // pool: "p"
        0x9B, 8, 0, 'f', 0, 1, 0, 'p', 0, 6, 0, // DefineFunction f(p), body 6 bytes
        0x96, 2, 0, 8, 0, 0x1C,                  // push constant 0, GetVariable
        0x00,
    };
    EXPECT_EQ(code, expected);
}
