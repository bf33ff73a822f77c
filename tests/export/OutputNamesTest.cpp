/*
 * Checks that MakeNamesFromTitles rewrites a list of slide titles in place into names that differ
 * from one another. The first test runs a table of inputs and expected outputs, covering copies
 * that differ only in letter case, empty and whitespace-only titles, replaced characters,
 * trimming, line breaks and valid or invalid UTF-8. The second test shows that long titles are cut
 * on whole characters before copies are told apart. Each case starts from its own copy of the
 * input, so no case sees another's result.
 */
#include "export/OutputNames.h"

#include <gtest/gtest.h>

using slidewell::MakeNamesFromTitles;
using Titles = std::vector<std::string>;

TEST(MakeNamesFromTitles, Cases)
{
    struct Case {
        const char* name;
        Titles in, out;
    };
    // In "renamed copies meet again", the two "Plan" become "Plan_1" and "Plan_2", and the second
    // then clashes with the given "Plan_2", so both of those are numbered again. In the UTF-8
    // cases, case folding makes "Überblick" and "ÜBERBLICK" copies, while the lone bytes \xff and
    // \xfe stay apart.
    const Case cases[] = {
        {"copies differing in case", {"Intro", "Summary", "intro"}, {"Intro_1", "Summary", "intro_2"}},
        {"empty titles", {"", "", ""}, {"(untitled_1)", "(untitled_2)", "(untitled_3)"}},
        {"whitespace only is empty", {" \t\r\n\v\f", "A"}, {"(untitled_1)", "A"}},
        {"unsafe characters", {"Q&A: What next?"}, {"Q&A_ What next_"}},
        {"trimmed after cleaning", {" A/B "}, {"A_B"}},
        {"all replaced", {"\\/:*?\"<>|"}, {"_________"}},
        {"renamed copies meet again", {"Plan", "Plan", "Plan_2"}, {"Plan_1", "Plan_2_1", "Plan_2_2"}},
        {"untitled copies", {"(untitled_1)", ""}, {"(untitled_1)_1", "(untitled_1)_2"}},
        {"line breaks inside", {"Two\rlines\nhere\ttab"}, {"Two_lines_here_tab"}},
        {"unicode case folds", {"Überblick", "ÜBERBLICK"}, {"Überblick_1", "ÜBERBLICK_2"}},
        {"multibyte kept whole", {"日本語\\テスト"}, {"日本語_テスト"}},
        {"invalid UTF-8 keeps its bytes", {"\xff\xfe/x", "\xC3"}, {"\xff\xfe_x", "\xC3"}},
        {"invalid UTF-8 never equals by accident", {"\xff", "\xfe"}, {"\xff", "\xfe"}},
        {"single title", {"Only"}, {"Only"}},
        {"no titles", {}, {}},
    };
    // MakeNamesFromTitles works in place, so each case copies its input first; the case name goes
    // into any failure message.
    for (const Case& c : cases) {
        Titles t = c.in;
        MakeNamesFromTitles(t);
        EXPECT_EQ(t, c.out) << c.name;
    }
}

TEST(MakeNamesFromTitles, LongTitlesAreCutOnWholeCharactersBeforeCopiesAreToldApart)
{
    // 199 bytes of "x" and then a two-byte letter: the letter does not fit.
    const std::string longTitle = std::string(199, 'x') + "\xC3\xA4" + std::string(300, 'y');
    // Both long titles reduce to the same 199 x's, because the letter starting at byte 200 does
    // not fit, so they become copies and get _1 and _2 after the cut. The third keeps 199 w's and
    // a space, and the trim then removes the space.
    Titles t = {longTitle, longTitle + "z", std::string(199, 'w') + " tail"};
    MakeNamesFromTitles(t);
    EXPECT_EQ(t[0], std::string(199, 'x') + "_1");
    EXPECT_EQ(t[1], std::string(199, 'x') + "_2");
    // A cut that ends on a space is trimmed like any title.
    EXPECT_EQ(t[2], std::string(199, 'w'));
}
