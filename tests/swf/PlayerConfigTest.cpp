/*
 * Pins the exact text BuildPlayerConfig makes from ConversionSettings and slide timings. The text
 * has an init element with frame and display options and a config element with player behaviour,
 * holding one slideProp per timed slide. Each test sets options on a copy of the defaults and
 * compares the whole text, its length or a telling part of it.
 */
#include "settings/ConversionSettings.h"
#include "swf/PlayerConfig.h"

#include <gtest/gtest.h>

using namespace slidewell;

namespace {

ConversionSettings Defaults()
{
    ConversionSettings s;
    s.UseTitle = 0; // as a snapshot has it outside split mode
    return s;
}

std::string Build(ConversionSettings& s, std::vector<std::int32_t> timings)
{
    // The string is filled in advance. The exact comparisons would catch the word stale if
    // BuildPlayerConfig appended to it instead of replacing it.
    std::string out = "stale";
    BuildPlayerConfig(s, timings, out);
    return out;
}

} // namespace

TEST(BuildPlayerConfig, DefaultsWithTimings)
{
    ConversionSettings s = Defaults();
    const std::string text = Build(s, {5, 1, 1});
    EXPECT_EQ(text, "<init showMenu=\"true\" scaleMode=\"noScale\" frameWidth=\"640\" frameHeight=\"480\"></init>"
                    "<config showNavPanel=\"false\" autoStart=\"false\" loop=\"false\" transAnim=\"fade\" "
                    "fixDelay=\"-1\"><slideProp delay=\"5\"></slideProp><slideProp delay=\"1\"></slideProp>"
                    "<slideProp delay=\"1\"></slideProp></config>");
    EXPECT_EQ(text.size(), 283u);
}

TEST(BuildPlayerConfig, HelpAndEndPagesGetThreeSeconds)
{
    ConversionSettings s = Defaults();
    s.InsHelp = 1;
    s.BlankEnd = 1;
    const std::string text = Build(s, {4, 2});
    EXPECT_EQ(text.size(), 316u);
    // InsHelp and BlankEnd put a 3-second slideProp before and after the given timings of 4 and 2.
    EXPECT_NE(text.find("fixDelay=\"-1\"><slideProp delay=\"3\"></slideProp><slideProp delay=\"4\"></slideProp>"
                        "<slideProp delay=\"2\"></slideProp><slideProp delay=\"3\"></slideProp></config>"),
              std::string::npos)
        << text;
}

TEST(BuildPlayerConfig, EverythingOnWithFixedInterval)
{
    ConversionSettings s = Defaults();
    s.Align = s.NoPrint = s.Scale = s.AutoStart = s.Loop = 1;
    s.Fade = 0;
    s.UsePptTime = 1;
    s.Delay = 10;
    s.ShowNav = 0;
    s.InsHelp = s.BlankEnd = 1;
    s.Width = 800;
    s.Height = 600;
    // With UsePptTime set, fixDelay takes Delay, 10, and no slideProp is written even though
    // timings, InsHelp and BlankEnd are all given.
    const std::string text = Build(s, {7, 7});
    EXPECT_EQ(text, "<init align=\"TL\" showMenu=\"false\" scaleMode=\"showAll\" frameWidth=\"800\" "
                    "frameHeight=\"600\"></init><config showNavPanel=\"true\" autoStart=\"true\" loop=\"true\" "
                    "transAnim=\"none\" fixDelay=\"10\"></config>");
    EXPECT_EQ(text.size(), 193u);
}

TEST(BuildPlayerConfig, SplitHidesThePanelForTheRestOfTheRun)
{
    ConversionSettings s = Defaults();
    s.SplitPPT = 1;
    s.ShowNav = 0;
    EXPECT_NE(Build(s, {}).find("showNavPanel=\"false\""), std::string::npos);
    // In split mode the text has showNavPanel="false", and BuildPlayerConfig also sets ShowNav to
    // 1 on the settings object it was given.
    EXPECT_EQ(s.ShowNav, 1);
}

TEST(BuildPlayerConfig, ZeroDelayIsNotMinusOne)
{
    ConversionSettings s = Defaults();
    s.UsePptTime = 1;
    s.Delay = 0;
    // With UsePptTime set, a Delay of 0 is written as 0. The -1 seen in the defaults appears when
    // UsePptTime is off.
    EXPECT_NE(Build(s, {}).find("fixDelay=\"0\""), std::string::npos);
}
