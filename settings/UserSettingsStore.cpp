/*
 * Keeps the settings in a per-user INI file through QSettings, behind the SettingsStore interface.
 * Each call to OpenUserSettingsStore gives a new store. Every write is synced at once, so a store
 * opened later sees it.
 */
#include "settings/SettingsStore.h"

#include <QSettings>
#include <QString>
#include <limits>

namespace slidewell {
namespace {

class UserSettingsStore final : public SettingsStore {
public:
    UserSettingsStore()
        : settings_(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Norvane"), QStringLiteral("Slidewell"))
    {
    }

    std::int32_t ReadInt(const std::string& name, std::int32_t defaultValue) const override
    {
        QVariant v = settings_.value(QString::fromStdString(name));
        if (!v.isValid())
            return defaultValue;
        bool ok = false;
        // The value is read as trimmed text, so " 42 " gives 42. Text that is not a whole number,
        // or is outside 32 bits such as 3000000000, gives the default.
        qlonglong n = v.toString().trimmed().toLongLong(&ok);
        if (!ok || n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max())
            return defaultValue;
        return static_cast<std::int32_t>(n);
    }

    void WriteInt(const std::string& name, std::int32_t value) override
    {
        settings_.setValue(QString::fromStdString(name), value);
        // Writes to disk now, not when the store is destroyed.
        settings_.sync();
    }

    std::string ReadString(const std::string& name, const std::string& defaultValue) const override
    {
        QVariant v = settings_.value(QString::fromStdString(name));
        // A missing key, or a value that cannot become text, gives the default.
        if (!v.isValid() || !v.canConvert<QString>())
            return defaultValue;
        return v.toString().toStdString();
    }

    void WriteString(const std::string& name, const std::string& value) override
    {
        settings_.setValue(QString::fromStdString(name), QString::fromStdString(value));
        settings_.sync();
    }

private:
    mutable QSettings settings_;
};

} // namespace

std::unique_ptr<SettingsStore> OpenUserSettingsStore()
{
    return std::make_unique<UserSettingsStore>();
}

} // namespace slidewell
