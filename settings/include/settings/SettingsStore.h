#pragma once
// The per-user store of the options: named values at the top level.

#include <cstdint>
#include <memory>
#include <string>

namespace slidewell {

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // A missing or unreadable value yields the default.
    virtual std::int32_t ReadInt(const std::string& name, std::int32_t defaultValue) const = 0;
    virtual void WriteInt(const std::string& name, std::int32_t value) = 0;
    virtual std::string ReadString(const std::string& name, const std::string& defaultValue) const = 0;
    virtual void WriteString(const std::string& name, const std::string& value) = 0;
};

// The user's store: organisation "Norvane", application "Slidewell", INI
// format in the user's configuration folder.
std::unique_ptr<SettingsStore> OpenUserSettingsStore();

} // namespace slidewell
