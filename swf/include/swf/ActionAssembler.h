#pragma once
// Assembler for SWF 6 action byte code: pushes of typed values, the actions
// the player uses, labels for If and Jump, and DefineFunction with its body
// length computed. Strings that are in the block's constant pool are pushed
// by their 8-bit index.

#include "swf/Tags.h"

#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace slidewell::swf {

struct Null {};
// A constant of the block's pool by its index.
struct PoolIndex {
    int index;
};
using Value = std::variant<std::string, Null, bool, double, std::int32_t, PoolIndex>;

inline Value Str(const char* s) { return std::string(s); }

enum Action : std::uint8_t {
    aEnd = 0x00, aNextFrame = 0x04, aPrevFrame = 0x05, aPlay = 0x06, aStop = 0x07,
    aSubtract = 0x0B, aMultiply = 0x0C, aDivide = 0x0D, aNot = 0x12, aPop = 0x17,
    aToInteger = 0x18, aGetVariable = 0x1C, aSetVariable = 0x1D, aGetProperty = 0x22,
    aCloneSprite = 0x24, aStartDrag = 0x27, aEndDrag = 0x28, aGetTime = 0x34,
    aDelete = 0x3A, aDefineLocal = 0x3C, aCallFunction = 0x3D, aNewObject = 0x40,
    aTypeOf = 0x44, aAdd2 = 0x47, aLess2 = 0x48, aEquals2 = 0x49, aPushDuplicate = 0x4C,
    aGetMember = 0x4E, aSetMember = 0x4F, aIncrement = 0x50, aCallMethod = 0x52,
    aGreater = 0x67,
};

class ActionAssembler {
public:
    struct Label {
        int id;
    };

    ActionAssembler() = default;

    ActionAssembler& Op(Action a);
    ActionAssembler& Push(std::vector<Value> values);
    ActionAssembler& GotoFrame(int frameIndex); // 0-based
    // GetURL2 of the URL and target popped, sending no variables.
    ActionAssembler& GetUrl2();

    Label NewLabel();
    ActionAssembler& Bind(Label l);
    ActionAssembler& If(Label l);   // jumps when the popped value is true
    ActionAssembler& Jump(Label l);

    // DefineFunction; the body is assembled by `body` into a nested block.
    template <class F>
    ActionAssembler& Function(const std::string& name, std::vector<std::string> params, F body)
    {
        auto nested = std::make_unique<ActionAssembler>();
        body(*nested);
        AddFunction(name, std::move(params), std::move(nested));
        return *this;
    }

    // Every string pushed anywhere in the block, in order of first use.
    std::vector<std::string> Strings() const;

    // The encoded actions with `pool` as the block's constant pool (written
    // first when not empty) and a closing ActionEnd.
    Bytes Assemble(const std::vector<std::string>& pool) const;
    // The encoded actions without a pool record and without ActionEnd.
    Bytes Encode(const std::vector<std::string>& pool) const;

private:
    struct Instr {
        enum Kind { Plain, PushValues, Goto, GetUrl, Branch, BindLabel, DefineFunction } kind;
        std::uint8_t code = 0;
        std::vector<Value> values;
        int number = 0; // frame or label
        std::string name;
        std::vector<std::string> params;
        std::unique_ptr<ActionAssembler> body;
    };
    void AddFunction(const std::string& name, std::vector<std::string> params,
                     std::unique_ptr<ActionAssembler> body);
    void CollectStrings(std::vector<std::string>& out) const;

    std::vector<Instr> code;
    int labels = 0;
};

// Actions that stop the timeline they run in.
inline Bytes StopActions()
{
    return {aStop, aEnd};
}

// The ConstantPool record for `pool`.
Bytes ConstantPool(const std::vector<std::string>& pool);

// A SWF double: the two 32-bit halves of the IEEE value, high half first,
// each little-endian.
void WriteSwfDouble(ByteWriter& w, double v);

} // namespace slidewell::swf
