#pragma once
// The stored settings seen through one run's overrides. Writes are dropped:
// a run never changes what the user has stored.

#include "settings/SettingsStore.h"

#include <map>
#include <string>

namespace slidewell::cli {

class OverrideStore final : public SettingsStore {
public:
    explicit OverrideStore(const SettingsStore& base) : base_(base) {}

    void Override(const std::string& name, std::int32_t value) { ints_[name] = value; }

    std::int32_t ReadInt(const std::string& name, std::int32_t defaultValue) const override
    {
        auto it = ints_.find(name);
        return it != ints_.end() ? it->second : base_.ReadInt(name, defaultValue);
    }
    void WriteInt(const std::string&, std::int32_t) override {}
    std::string ReadString(const std::string& name, const std::string& defaultValue) const override
    {
        return base_.ReadString(name, defaultValue);
    }
    void WriteString(const std::string&, const std::string&) override {}

private:
    const SettingsStore& base_;
    std::map<std::string, std::int32_t> ints_;
};

} // namespace slidewell::cli
