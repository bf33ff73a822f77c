/*
 * Builds action byte code as a list of instructions, then encodes it. Builder calls append records
 * to code, with labels as numbered placeholders that Bind marks and If and Jump refer to; function
 * bodies are nested assemblers. Strings gathers every pushed string, those in function bodies
 * included, as a candidate constant pool. Assemble writes that pool, the encoded records and the
 * end action, and it finds strings by their pool position, so the same pool must reach every step.
 */
#include "swf/ActionAssembler.h"

#include <algorithm>
#include <bit>
#include <map>
#include <stdexcept>

namespace slidewell::swf {

ActionAssembler& ActionAssembler::Op(Action a)
{
    code.push_back({Instr::Plain, a});
    return *this;
}

// Merging happens only when the previous record is itself a push, so a Bind between two pushes
// keeps them apart and the label lands on a record boundary.
ActionAssembler& ActionAssembler::Push(std::vector<Value> values)
{
    // Consecutive pushes share one record.
    if (!code.empty() && code.back().kind == Instr::PushValues) {
        auto& last = code.back().values;
        last.insert(last.end(), values.begin(), values.end());
        return *this;
    }
    // 0x96 is the push action; its values are turned into bytes only in Encode, against the pool
    // given there.
    Instr i{Instr::PushValues, 0x96};
    i.values = std::move(values);
    code.push_back(std::move(i));
    return *this;
}

ActionAssembler& ActionAssembler::GotoFrame(int frameIndex)
{
    Instr i{Instr::Goto, 0x81};
    i.number = frameIndex;
    code.push_back(std::move(i));
    return *this;
}

ActionAssembler& ActionAssembler::GetUrl2()
{
    code.push_back({Instr::GetUrl, 0x9A});
    return *this;
}

ActionAssembler::Label ActionAssembler::NewLabel()
{
    // Label ids count up per assembler and Encode resolves them per assembler, so a label works
    // only in the assembler that made it.
    return {labels++};
}

ActionAssembler& ActionAssembler::Bind(Label l)
{
    // A bound label emits no bytes; it records the offset of whatever record follows.
    Instr i{Instr::BindLabel};
    i.number = l.id;
    code.push_back(std::move(i));
    return *this;
}

ActionAssembler& ActionAssembler::If(Label l)
{
    Instr i{Instr::Branch, 0x9D};
    i.number = l.id;
    code.push_back(std::move(i));
    return *this;
}

ActionAssembler& ActionAssembler::Jump(Label l)
{
    Instr i{Instr::Branch, 0x99};
    i.number = l.id;
    code.push_back(std::move(i));
    return *this;
}

void ActionAssembler::AddFunction(const std::string& name, std::vector<std::string> params,
                                  std::unique_ptr<ActionAssembler> body)
{
    // The body stays a separate assembler until Encode, which writes its bytes right after the
    // definition record.
    Instr i{Instr::DefineFunction, 0x9B};
    i.name = name;
    i.params = std::move(params);
    i.body = std::move(body);
    code.push_back(std::move(i));
}

void ActionAssembler::CollectStrings(std::vector<std::string>& out) const
{
    for (const Instr& i : code) {
        if (i.kind == Instr::PushValues) {
            for (const Value& v : i.values) {
                if (const auto* s = std::get_if<std::string>(&v)) {
                    // The linear search keeps only the first occurrence, so the pool lists strings
                    // in order of first use: pushes of a, b, a give a, b.
                    if (std::find(out.begin(), out.end(), *s) == out.end())
                        out.push_back(*s);
                }
            }
        } else if (i.kind == Instr::DefineFunction) {
            i.body->CollectStrings(out);
        }
    }
}

std::vector<std::string> ActionAssembler::Strings() const
{
    std::vector<std::string> out;
    CollectStrings(out);
    return out;
}

void WriteSwfDouble(ByteWriter& w, double v)
{
    // The double's bits go out as two 32-bit words, high word first, each written as U32 writes
    // it.
    const auto bits = std::bit_cast<std::uint64_t>(v);
    w.U32(static_cast<std::uint32_t>(bits >> 32));
    w.U32(static_cast<std::uint32_t>(bits));
}

Bytes ConstantPool(const std::vector<std::string>& pool)
{
    ByteWriter body;
    // The body is the string count and then the strings; the record header before it gives the
    // body's byte length.
    body.U16(static_cast<int>(pool.size()));
    for (const std::string& s : pool)
        body.String(s);
    ByteWriter w;
    w.U8(0x88);
    w.U16(static_cast<int>(body.out.size()));
    w.Append(body.out);
    return w.out;
}

namespace {

void Record(ByteWriter& w, std::uint8_t code, const Bytes& payload)
{
    w.U8(code);
    w.U16(static_cast<int>(payload.size()));
    w.Append(payload);
}

Bytes PushPayload(const std::vector<Value>& values, const std::vector<std::string>& pool)
{
    ByteWriter p;
    for (const Value& v : values) {
        if (const auto* s = std::get_if<std::string>(&v)) {
            // An empty string is never looked up, so it is always written inline. A pool hit past
            // index 255 is also written inline, because the index field is one byte.
            auto at = s->empty() ? pool.end() : std::find(pool.begin(), pool.end(), *s);
            if (at != pool.end() && at - pool.begin() < 256) {
                p.U8(8); // constant, 8-bit index
                p.U8(static_cast<int>(at - pool.begin()));
            } else {
                p.U8(0);
                p.String(*s);
            }
        } else if (std::holds_alternative<Null>(v)) {
            p.U8(2);
        } else if (const auto* b = std::get_if<bool>(&v)) {
            p.U8(5);
            p.U8(*b ? 1 : 0);
        } else if (const auto* d = std::get_if<double>(&v)) {
            p.U8(6);
            WriteSwfDouble(p, *d);
        } else if (const auto* c = std::get_if<PoolIndex>(&v)) {
            p.U8(8);
            p.U8(c->index);
        } else {
            p.U8(7);
            p.U32(static_cast<std::uint32_t>(std::get<std::int32_t>(v)));
        }
    }
    return p.out;
}

} // namespace

Bytes ActionAssembler::Encode(const std::vector<std::string>& pool) const
{
    // Every record but the branches has a size known up front, so one pass
    // finds the label positions and a second writes the bytes.
    std::vector<Bytes> encoded(code.size());
    std::map<int, std::size_t> labelAt;
    std::size_t offset = 0;
    // In the first pass each record except a branch is encoded, and offset tracks where the next
    // record starts. A plain action adds 1; a push of one integer adds 8 (code, 2-byte length,
    // type byte, 4 bytes).
    for (std::size_t n = 0; n < code.size(); ++n) {
        const Instr& i = code[n];
        ByteWriter w;
        switch (i.kind) {
        case Instr::Plain:
            w.U8(i.code);
            break;
        case Instr::PushValues:
            Record(w, i.code, PushPayload(i.values, pool));
            break;
        case Instr::Goto: {
            ByteWriter p;
            p.U16(i.number);
            Record(w, i.code, p.out);
            break;
        }
        case Instr::GetUrl:
            Record(w, i.code, Bytes{0}); // method: none
            break;
        case Instr::Branch:
            // Five bytes, the same size the second pass writes: code, 16-bit length and 16-bit
            // offset.
            w.out.resize(5); // filled in below
            break;
        case Instr::BindLabel:
            labelAt[i.number] = offset;
            break;
        case Instr::DefineFunction: {
            const Bytes body = i.body->Encode(pool);
            // The body's length goes in a 16-bit field, so a longer body is refused.
            if (body.size() > 0xFFFF)
                throw std::length_error("function body too long: " + i.name);
            ByteWriter p;
            p.String(i.name);
            p.U16(static_cast<int>(i.params.size()));
            for (const std::string& param : i.params)
                p.String(param);
            p.U16(static_cast<int>(body.size()));
            Record(w, i.code, p.out);
            w.Append(body);
            break;
        }
        }
        offset += w.out.size();
        encoded[n] = std::move(w.out);
    }
    ByteWriter out;
    for (std::size_t n = 0; n < code.size(); ++n) {
        const Instr& i = code[n];
        if (i.kind == Instr::Branch) {
            auto target = labelAt.find(i.number);
            if (target == labelAt.end())
                throw std::logic_error("branch to an unbound label");
            // Branch offsets count from the end of the branch record.
            const long from = static_cast<long>(out.out.size()) + 5;
            const long delta = static_cast<long>(target->second) - from;
            if (delta < -32768 || delta > 32767)
                throw std::length_error("branch too far");
            ByteWriter p;
            p.U16(static_cast<int>(delta) & 0xFFFF);
            Record(out, i.code, p.out);
        } else {
            out.Append(encoded[n]);
        }
    }
    return out.out;
}

Bytes ActionAssembler::Assemble(const std::vector<std::string>& pool) const
{
    ByteWriter out;
    // No pool record is written for an empty pool; every string then goes inline, since no lookup
    // can hit.
    if (!pool.empty())
        out.Append(ConstantPool(pool));
    out.Append(Encode(pool));
    out.U8(aEnd);
    return out.out;
}

} // namespace slidewell::swf
