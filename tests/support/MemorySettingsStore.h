/*
 * Keeps settings in a map of text values, so integers are parsed back from text on each read, as
 * with a file-backed store. A name that was never written reads as the caller's default.
 */
#pragma once
// A settings store in memory; values are kept as text, as a file store would.

#include "settings/SettingsStore.h"

#include <cstdlib>
#include <map>
#include <string>

namespace slidewell::test {

class MemorySettingsStore : public SettingsStore {
public:
    std::int32_t ReadInt(const std::string& name, std::int32_t defaultValue) const override
    {
        auto it = values.find(name);
        if (it == values.end())
            return defaultValue;
        char* end = nullptr;
        long long v = std::strtoll(it->second.c_str(), &end, 10);
        // Falls back to the default when no digits were read, when anything follows the number
        // (e.g. "12abc"), or when the value overflows 32 bits (e.g. "3000000000"). Reading 64 bits
        // first lets the range check catch such overflow.
        if (end == it->second.c_str() || *end || v < INT32_MIN || v > INT32_MAX)
            return defaultValue;
        return static_cast<std::int32_t>(v);
    }
    void WriteInt(const std::string& name, std::int32_t value) override { values[name] = std::to_string(value); }
    std::string ReadString(const std::string& name, const std::string& defaultValue) const override
    {
        auto it = values.find(name);
        return it == values.end() ? defaultValue : it->second;
    }
    void WriteString(const std::string& name, const std::string& value) override { values[name] = value; }

    std::map<std::string, std::string> values;
};

} // namespace slidewell::test
