/*
 * Checks the command-line parser and the helpers around it. ParseArguments turns a word list into
 * a command, an optional output, an ordered list of stored-option overrides and the inputs, or
 * fails with a non-empty error. ShardOf splits an input list into n parts. UsageText must describe
 * every entry of kIntOptions. OverrideStore lays overrides over a user settings store and never
 * writes through to it.
 */
#include "cli/Arguments.h"
#include "cli/OverrideStore.h"
#include "settings/ConversionSettings.h"
#include "tests/support/MemorySettingsStore.h"

#include <gtest/gtest.h>

#include <set>

using namespace slidewell::cli;
using Overrides = std::vector<std::pair<std::string, std::int32_t>>;

TEST(ParseArguments, Accepted)
{
    // One expected parse. Overrides are compared as an ordered list, so the order in which flags
    // turn into stored names is part of what is checked.
    struct Case {
        std::vector<std::string> args;
        std::string command;
        std::optional<std::string> output;
        Overrides overrides;
        std::vector<std::string> inputs;
    };
    // In the third case, --delay 5 yields both Delay=5 and UsePptTime=1, and "--" ends the options
    // so "-odd.ppt" is an input. Delay=9999 is the top of its range and is accepted. --help after
    // a command turns the command into "help", with the original command as its input.
    const Case cases[] = {
        {{"pictures", "-o", "m.swf", "a.bmp", "b.jpg"}, "pictures", "m.swf", {}, {"a.bmp", "b.jpg"}},
        {{"convert", "--set", "Width=800", "--set", "JpgQlt=75", "--set", "ShowNav=0", "d.ppt"},
         "convert", std::nullopt, {{"Width", 800}, {"JpgQlt", 75}, {"ShowNav", 0}}, {"d.ppt"}},
        {{"convert", "--delay", "5", "--nav", "--loop", "-o", "out", "--", "-odd.ppt"},
         "convert", "out", {{"Delay", 5}, {"UsePptTime", 1}, {"ShowNav", 0}, {"Loop", 1}}, {"-odd.ppt"}},
        {{"convert", "--set", "Delay=9999", "x.pps"}, "convert", std::nullopt, {{"Delay", 9999}}, {"x.pps"}},
        {{"pictures", "--pixel-ratio", "2", "-o", "m.swf", "a.bmp"}, "pictures", "m.swf", {{"PixelRatio", 2}},
         {"a.bmp"}},
        {{"pictures", "--help"}, "help", std::nullopt, {}, {"pictures"}},
    };
    for (const Case& c : cases) {
        std::string error;
        auto a = ParseArguments(c.args, error);
        // ASSERT stops at the first case that fails to parse, and the message names its command
        // word.
        ASSERT_TRUE(a) << c.args[0] << ": " << error;
        EXPECT_EQ(a->command, c.command);
        EXPECT_EQ(a->output, c.output);
        EXPECT_EQ(a->overrides, c.overrides);
        EXPECT_EQ(a->inputs, c.inputs);
    }
}

TEST(ParseArguments, Refused)
{
    // Each list must fail: empty, unknown command, unknown or malformed --set, non-numeric,
    // overflowing or out-of-range values, a flag missing its value, an unknown flag, and a shard
    // index not below its count, a zero or negative count, or no slash.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"paint"},
        {"convert", "--set", "Colour=1"},
        {"convert", "--set", "Width"},
        {"convert", "--set", "Width=big"},
        {"convert", "--set", "Width=99999999999"},
        {"convert", "--set", "Width=4096"},
        {"convert", "--set", "ShowNav=2"},
        {"convert", "--set", "Delay=-1"},
        {"convert", "-o"},
        {"convert", "--quality"},
        {"convert", "--frobnicate"},
        {"convert", "--shard", "2/2"},
        {"convert", "--shard", "0/0"},
        {"convert", "--shard", "-1/3"},
        {"convert", "--shard", "1"},
    };
    for (const auto& args : cases) {
        std::string error;
        // args.back() names the case, and the empty list is guarded.
        EXPECT_FALSE(ParseArguments(args, error)) << (args.empty() ? "" : args.back());
        EXPECT_FALSE(error.empty());
    }
}

TEST(ShardOf, PartsAreDisjointAndCoverTheList)
{
    // Size 0 checks that every part of an empty list is empty.
    for (std::size_t size : {0u, 1u, 5u, 12u}) {
        std::vector<std::string> list;
        for (std::size_t i = 0; i < size; ++i)
            list.push_back("deck" + std::to_string(i) + ".ppt");
        for (int n = 1; n <= 4; ++n) {
            std::multiset<std::string> seen;
            for (int k = 0; k < n; ++k) {
                const auto part = ShardOf(list, k, n);
                // Two calls give the same part, so the split is deterministic.
                EXPECT_EQ(part, ShardOf(list, k, n)) << "stable";
                // No part exceeds the rounded-up share, e.g. 5 decks in 4 parts allows at most
                // (5+3)/4 = 2 each.
                EXPECT_LE(part.size(), (size + n - 1) / n) << "balanced";
                seen.insert(part.begin(), part.end());
            }
            // Multiset equality means no deck is lost or given to two parts.
            EXPECT_EQ(seen, std::multiset<std::string>(list.begin(), list.end())) << size << " in " << n;
        }
    }
    std::string error;
    auto a = ParseArguments({"convert", "--shard", "1/3", "a.ppt"}, error);
    ASSERT_TRUE(a) << error;
    // "1/3" is index then count; "2/2" is refused, so the index counts from 0.
    EXPECT_EQ(a->shard, std::make_pair(1, 3));
}

TEST(UsageText, ExplainsEveryStoredOptionWithItsValues)
{
    const std::string help = UsageText("convert");
    for (const slidewell::IntOption& o : slidewell::kIntOptions) {
        EXPECT_TRUE(slidewell::IsAllowed(o, o.defaultValue)) << o.name;
        std::string line = std::string("  ") + o.name;
        // The name is padded to 14 columns, so the help must align the allowed values and the
        // default right after it.
        line.resize(14, ' ');
        EXPECT_NE(help.find(line + slidewell::AllowedValues(o) + " (default " + std::to_string(o.defaultValue) + ")"),
                  std::string::npos)
            << o.name;
        EXPECT_NE(help.find(o.meaning), std::string::npos) << o.name;
    }
}

TEST(OverrideStore, OverridesWinAndNothingIsWritten)
{
    slidewell::test::MemorySettingsStore user;
    user.values = {{"Width", "1024"}, {"JpgQlt", "50"}};
    // Reads check three layers: an override beats the user's value, a user value beats the
    // default, and an absent name gives the default.
    OverrideStore store(user);
    store.Override("JpgQlt", 75);
    EXPECT_EQ(store.ReadInt("Width", 640), 1024);
    EXPECT_EQ(store.ReadInt("JpgQlt", 90), 75);
    EXPECT_EQ(store.ReadInt("Height", 480), 480);
    // Writes must leave the user store untouched.
    store.WriteInt("Width", 1);
    store.WriteString("OutputDir", "/x");
    EXPECT_EQ(user.values, (std::map<std::string, std::string>{{"Width", "1024"}, {"JpgQlt", "50"}}));
}
