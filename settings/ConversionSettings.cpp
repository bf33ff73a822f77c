#include "settings/ConversionSettings.h"

#include "settings/SettingsStore.h"

#include <QDir>
#include <QStandardPaths>
#include <cstdlib>

namespace slidewell {

const IntOption kIntOptions[22] = {
    {"BlankEnd", 0, &ConversionSettings::BlankEnd},
    {"UnProtect", 0, &ConversionSettings::UnProtect},
    {"NoPrint", 0, &ConversionSettings::NoPrint},
    {"Align", 0, &ConversionSettings::Align},
    {"OpenDest", 1, &ConversionSettings::OpenDest},
    {"Scale", 0, &ConversionSettings::Scale},
    {"Notes", 0, &ConversionSettings::Notes},
    {"GenAutorun", 0, &ConversionSettings::GenAutorun},
    {"GenHTML", 1, &ConversionSettings::GenHTML},
    {"SplitPPT", 0, &ConversionSettings::SplitPPT},
    {"UseTitle", 1, &ConversionSettings::UseTitle},
    {"Fade", 1, &ConversionSettings::Fade},
    {"InsHelp", 0, &ConversionSettings::InsHelp},
    {"Delay", 3, &ConversionSettings::Delay},
    {"UsePptTime", 0, &ConversionSettings::UsePptTime},
    {"ShowNav", 1, &ConversionSettings::ShowNav},
    {"AutoStart", 0, &ConversionSettings::AutoStart},
    {"Loop", 0, &ConversionSettings::Loop},
    {"Width", 640, &ConversionSettings::Width},
    {"Height", 480, &ConversionSettings::Height},
    {"JpgQlt", 90, &ConversionSettings::JpgQlt},
    {"SharpFont", 1, &ConversionSettings::SharpFont},
};

const IntOption* FindIntOption(const std::string& name)
{
    for (const IntOption& o : kIntOptions) {
        if (name == o.name)
            return &o;
    }
    return nullptr;
}

void LoadConversionSettings(const SettingsStore& store, const std::string& outputFolder, ConversionSettings& out)
{
    auto read = [&](const char* name) {
        const IntOption* o = FindIntOption(name);
        out.*(o->field) = store.ReadInt(o->name, o->defaultValue);
    };
    for (const char* name : {"BlankEnd", "UnProtect", "NoPrint", "Align", "OpenDest", "Scale", "Notes", "GenHTML",
                             "GenAutorun", "SplitPPT", "UseTitle"})
        read(name);
    if (out.GenHTML == 0)
        out.GenAutorun = 0;
    if (out.SplitPPT == 0)
        out.UseTitle = 0;

    for (const char* name : {"AutoStart", "Loop", "Fade", "UsePptTime", "ShowNav", "InsHelp", "Delay"})
        read(name);
    if (out.Delay > 9999 || out.Delay < 0)
        out.Delay = 3;
    if (out.ShowNav == 0)
        out.InsHelp = 0;

    // Taken as stored: the options pages keep them in range.
    for (const char* name : {"Width", "Height", "JpgQlt", "SharpFont"})
        read(name);

    out.TempPath = TemporaryFolder();
    out.OutputDir = outputFolder;
}

std::string TemporaryFolder()
{
    const char* env = std::getenv("TMPDIR");
    std::string path = (env && *env) ? env : "/tmp";
    if (path.back() != '/')
        path += '/';
    return path;
}

std::string DefaultOutputDir()
{
    QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (docs.isEmpty())
        docs = QDir::homePath() + QStringLiteral("/Documents");
    return docs.toStdString() + "/Quillant";
}

} // namespace slidewell
