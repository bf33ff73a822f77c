#include "cli/Commands.h"

#include "cli/OverrideStore.h"
#include "settings/ConversionSettings.h"
#include "settings/SettingsStore.h"
#include "settings/SlideExportRecord.h"
#include "swf/PlayerConfig.h"

#include <cstdio>

namespace slidewell::cli {
namespace {

constexpr int kUsageError = 2;

int ShowSettings(const SettingsStore& store)
{
    ConversionSettings s;
    LoadConversionSettings(store, store.ReadString("OutputDir", DefaultOutputDir()), s);
    for (const IntOption& o : kIntOptions)
        std::printf("%s=%d\n", o.name, s.*(o.field));
    std::printf("TempPath=%s\nOutputDir=%s\n", s.TempPath.c_str(), s.OutputDir.c_str());
    SlideExportRecord record;
    std::string config;
    BuildPlayerConfig(s, record, config);
    std::printf("PlayerConfig=%s\n", config.c_str());
    return 0;
}

} // namespace

int RunCommand(const Arguments& args)
{
    if (args.command == "help") {
        std::fputs(UsageText(args.inputs.empty() ? "" : args.inputs[0]).c_str(), stdout);
        return 0;
    }
    auto userStore = OpenUserSettingsStore();
    OverrideStore store(*userStore);
    for (const auto& [name, value] : args.overrides)
        store.Override(name, value);

    if (args.command == "settings")
        return ShowSettings(store);
    std::fprintf(stderr, "slidewell: '%s' is not available in this build\n", args.command.c_str());
    return kUsageError;
}

} // namespace slidewell::cli
