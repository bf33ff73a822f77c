/*
 * Tests how conversion options are loaded from a settings store and how the user's store keeps
 * them. Each load test fills a MemorySettingsStore with raw strings, calls LoadConversionSettings,
 * and compares every integer option at once through AsMap. The other tests cover the cross-option
 * rules and range checks with the notes they report, the fallback for a missing or empty output
 * folder, and the TMPDIR-based temporary folder. The last test writes through the QSettings INI
 * store and reopens it from disk.
 */
#include "settings/ConversionSettings.h"
#include "settings/SettingsStore.h"
#include "tests/support/MemorySettingsStore.h"
#include "tests/support/TempDir.h"

#include <QSettings>
#include <gtest/gtest.h>

#include <map>

using namespace slidewell;
using slidewell::test::MemorySettingsStore;
using slidewell::test::TempDir;

namespace {

// Walks the kIntOptions table and reads each field through its pointer-to-member, so an option
// added to the table shows up in every comparison with no change here.
std::map<std::string, int> AsMap(const ConversionSettings& s)
{
    std::map<std::string, int> m;
    for (const IntOption& o : kIntOptions)
        m[o.name] = s.*(o.field);
    return m;
}

} // namespace

TEST(LoadConversionSettings, EmptyStoreGivesTheDefaults)
{
    MemorySettingsStore store;
    ConversionSettings s;
    // A non-default value is set first to show that loading overwrites fields already set, not
    // just fields still at their defaults.
    s.Width = 1;
    LoadConversionSettings(store, "/home/u/Out", s);
    // These are the values an empty store must produce, listed for every entry in kIntOptions.
    const std::map<std::string, int> expected = {
        {"BlankEnd", 0}, {"UnProtect", 0}, {"NoPrint", 0}, {"Align", 0}, {"OpenDest", 1}, {"Scale", 0},
        {"Notes", 0}, {"GenAutorun", 0}, {"GenHTML", 1}, {"SplitPPT", 0},
        {"UseTitle", 0}, // effective only in split mode
        {"Fade", 1}, {"InsHelp", 0}, {"Delay", 3}, {"UsePptTime", 0}, {"ShowNav", 1}, {"AutoStart", 0},
        {"Loop", 0}, {"Width", 640}, {"Height", 480}, {"JpgQlt", 90}, {"SharpFont", 1}, {"WebPlayer", 0},
        {"PixelRatio", 1}, {"Links", 1}, {"Vector", 0}};
    EXPECT_EQ(AsMap(s), expected);
    EXPECT_EQ(s.OutputDir, "/home/u/Out");
    ASSERT_FALSE(s.TempPath.empty());
    // The temporary path must end in a separator so file names can be appended to it directly.
    EXPECT_EQ(s.TempPath.back(), '/');
}

TEST(LoadConversionSettings, CrossOptionRules)
{
    // stored holds the raw strings put in the store, and expected lists only the options the case
    // checks. notes defaults to empty, so any case that omits it requires that no note is
    // reported.
    struct Case {
        const char* name;
        std::map<std::string, std::string> stored;
        std::map<std::string, int> expected;
        std::vector<std::string> notes = {};
    };
    const Case cases[] = {
        {"panel shown drops the help page", {{"ShowNav", "0"}, {"InsHelp", "1"}}, {{"ShowNav", 0}, {"InsHelp", 0}}},
        {"panel hidden keeps the help page", {{"ShowNav", "1"}, {"InsHelp", "1"}}, {{"InsHelp", 1}}},
        {"no page, no autorun", {{"GenHTML", "0"}, {"GenAutorun", "1"}}, {{"GenAutorun", 0}}},
        {"page and autorun", {{"GenHTML", "1"}, {"GenAutorun", "1"}}, {{"GenAutorun", 1}}},
        {"no page, no web player", {{"GenHTML", "0"}, {"WebPlayer", "1"}}, {{"WebPlayer", 0}}},
        {"page with web player", {{"GenHTML", "1"}, {"WebPlayer", "1"}}, {{"WebPlayer", 1}}},
        {"titles only when split", {{"SplitPPT", "1"}, {"UseTitle", "1"}}, {{"UseTitle", 1}}},
        {"delay above range", {{"Delay", "10000"}}, {{"Delay", 3}},
         {"The stored Delay 10000 is outside 0 to 9999 seconds; 3 seconds are used."}},
        {"delay below range", {{"Delay", "-1"}}, {{"Delay", 3}},
         {"The stored Delay -1 is outside 0 to 9999 seconds; 3 seconds are used."}},
        {"delay at the ends", {{"Delay", "9999"}}, {{"Delay", 9999}}},
        {"delay zero", {{"Delay", "0"}}, {{"Delay", 0}}},
        {"pixel ratio of nothing", {{"PixelRatio", "0"}}, {{"PixelRatio", 1}},
         {"The stored PixelRatio 0 is not 1 or 2; 1 is used."}},
        {"pixel ratio above range", {{"PixelRatio", "3"}}, {{"PixelRatio", 1}},
         {"The stored PixelRatio 3 is not 1 or 2; 1 is used."}},
        {"pixel ratio two", {{"PixelRatio", "2"}}, {{"PixelRatio", 2}}},
        {"frame size taken as stored", {{"Width", "4000"}, {"Height", "5"}, {"JpgQlt", "150"}},
         {{"Width", 4000}, {"Height", 5}, {"JpgQlt", 150}}},
        {"unreadable value gives its default", {{"Width", "wide"}, {"Fade", ""}, {"Delay", "99999999999"}},
         {{"Width", 640}, {"Fade", 1}, {"Delay", 3}}},
    };
    for (const Case& c : cases) {
        MemorySettingsStore store;
        for (const auto& [k, v] : c.stored)
            store.values[k] = v;
        ConversionSettings s;
        std::vector<std::string> notes;
        LoadConversionSettings(store, "/out", s, &notes);
        // The notes must match exactly, in count and text, so an extra or missing note fails the
        // case.
        EXPECT_EQ(notes, c.notes) << c.name;
        auto got = AsMap(s);
        for (const auto& [k, v] : c.expected)
            EXPECT_EQ(got[k], v) << c.name << ": " << k;
        // The rules change the snapshot only.
        for (const auto& [k, v] : c.stored)
            EXPECT_EQ(store.values[k], v) << c.name;
    }
}

// Both a missing key and an empty string fall back to DefaultOutputDir, so an empty value never
// ends up as a path of its own.
TEST(StoredOutputDir, EmptyMeansTheDefaultNeverTheRoot)
{
    MemorySettingsStore store;
    EXPECT_EQ(StoredOutputDir(store), DefaultOutputDir());
    store.values["OutputDir"] = "";
    EXPECT_EQ(StoredOutputDir(store), DefaultOutputDir());
    store.values["OutputDir"] = "/srv/talks";
    EXPECT_EQ(StoredOutputDir(store), "/srv/talks");
}

TEST(TemporaryFolder, AlwaysEndsWithSlash)
{
    const char* old = std::getenv("TMPDIR");
    // The old value is copied, because the pointer from getenv may be overwritten by the setenv
    // calls that follow.
    std::string saved = old ? old : "";
    ::setenv("TMPDIR", "/var/tmp/x", 1);
    // A slash is added when TMPDIR lacks one and is not doubled when it is already there. With
    // TMPDIR unset, the result is /tmp/.
    EXPECT_EQ(TemporaryFolder(), "/var/tmp/x/");
    ::setenv("TMPDIR", "/var/tmp/y/", 1);
    EXPECT_EQ(TemporaryFolder(), "/var/tmp/y/");
    ::unsetenv("TMPDIR");
    EXPECT_EQ(TemporaryFolder(), "/tmp/");
    // TMPDIR is restored only if it was set before; otherwise the unsetenv above leaves it unset,
    // as it was.
    if (old)
        ::setenv("TMPDIR", saved.c_str(), 1);
}

TEST(UserSettingsStore, ValuesSitAtTheTopLevelAndSurviveReopening)
{
    TempDir dir;
    // Points QSettings' user-scope INI files at the temporary folder, so the test never touches
    // the real user settings.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(dir.path()));
    {
        auto store = OpenUserSettingsStore();
        EXPECT_EQ(store->ReadInt("Width", 640), 640); // missing store
        store->WriteInt("Width", 800);
        store->WriteInt("Delay", -5);
        // The non-ASCII folder name checks that UTF-8 text survives the write and the read.
        store->WriteString("OutputDir", "/home/u/Movies äö");
    }
    auto store = OpenUserSettingsStore();
    EXPECT_EQ(store->ReadInt("Width", 640), 800);
    EXPECT_EQ(store->ReadInt("Delay", 3), -5);
    EXPECT_EQ(store->ReadString("OutputDir", ""), "/home/u/Movies äö");
    EXPECT_EQ(store->ReadString("Missing", "dflt"), "dflt");

    const std::string ini = test::ReadFileBytes(dir / "Norvane/Slidewell.ini");
    // Keys written without a group land in QSettings' [General] section, which shows the values
    // sit at the top level.
    EXPECT_NE(ini.find("[General]"), std::string::npos) << ini;
    EXPECT_NE(ini.find("Width=800"), std::string::npos) << ini;

    // A value edited by hand into nonsense reads as its default.
    test::WriteFileBytes(dir / "Norvane/Slidewell.ini", "[General]\nWidth=abc\nHeight=7\n");
    // Width=abc fails to parse and returns the default 640, while Height=7 is read as stored.
    auto reopened = OpenUserSettingsStore();
    EXPECT_EQ(reopened->ReadInt("Width", 640), 640);
    EXPECT_EQ(reopened->ReadInt("Height", 480), 7);
}
