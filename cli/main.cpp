// slidewell: the command-line converter.
#include "app/MessageSink.h"
#include "crash/CrashReporter.h"
#include "settings/ConversionSettings.h"
#include "settings/SettingsStore.h"
#include "settings/SlideExportRecord.h"
#include "swf/PlayerConfig.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

void Usage(FILE* to)
{
    std::fputs("usage: slidewell settings\n"
               "  Shows the stored conversion options as a conversion would take them,\n"
               "  and the player configuration a movie would carry.\n",
               to);
}

int ShowSettings()
{
    using namespace slidewell;
    auto store = OpenUserSettingsStore();
    ConversionSettings s;
    LoadConversionSettings(*store, store->ReadString("OutputDir", DefaultOutputDir()), s);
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

int main(int argc, char** argv)
{
    slidewell::CrashReporter crashReporter;
    if (argc == 2 && std::strcmp(argv[1], "settings") == 0)
        return ShowSettings();
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        Usage(stdout);
        return 0;
    }
    Usage(stderr);
    return 2;
}
