#include "convert/InputFormats.h"
#include "convert/OutputPaths.h"
#include "settings/ConversionSettings.h"

#include <gtest/gtest.h>

using namespace slidewell;

TEST(OutputNames, RealExtensionIsRemoved)
{
    ConversionSettings numbered;
    numbered.UseTitle = 0;
    struct Case {
        const char* source;
        const char* single; // movie in single-movie mode
        const char* split;  // first movie in split mode by number
    };
    const Case cases[] = {
        // The two original formats, named exactly as they always were.
        {"/t/Deck.ppt", "Deck.swf", "Deck_1.swf"},
        {"/t/Deck.pps", "Deck.swf", "Deck_1.swf"},
        {"/t/DECK.PPT", "DECK.swf", "DECK_1.swf"},
        {"/t/Deck.pptx", "Deck.swf", "Deck_1.swf"},
        {"/t/Deck.PPSX", "Deck.swf", "Deck_1.swf"},
        {"/t/Deck.pptm", "Deck.swf", "Deck_1.swf"},
        {"/t/Deck.odp", "Deck.swf", "Deck_1.swf"},
        {"/t/Deck.otp", "Deck.swf", "Deck_1.swf"},
        {"/t/Deck.fodp", "Deck.swf", "Deck_1.swf"},
        {"/t/Q&A #1.v2.pptx", "Q&A #1.v2.swf", "Q&A #1.v2_1.swf"},
        // Anything else keeps its whole name.
        {"/t/noext", "noext.swf", "noext_1.swf"},
        {"/t/notes.txt", "notes.txt.swf", "notes.txt_1.swf"},
        {"/t/.ppt", ".ppt.swf", ".ppt_1.swf"},
        {"/t/Präsentation.odp", "Präsentation.swf", "Präsentation_1.swf"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SingleOutputName(c.source, "swf"), c.single) << c.source;
        EXPECT_EQ(SplitOutputName(c.source, numbered, "", 0, "swf"), c.split) << c.source;
    }
}

TEST(OutputNames, LongNamesAreCutOnWholeCharactersToFit)
{
    ConversionSettings numbered;
    numbered.UseTitle = 0;
    // A 255-byte source name fits as it is.
    const std::string stem251(251, 'a');
    EXPECT_EQ(SingleOutputName("/t/" + stem251 + ".ppt", "swf"), stem251 + ".swf");
    // Its numbered movies would not: the name gives way, never the number.
    EXPECT_EQ(SplitOutputName("/t/" + stem251 + ".ppt", numbered, "", 11, "htm"), std::string(248, 'a') + "_12.htm");
    // A two-byte letter across the limit goes whole.
    const std::string stem = std::string(250, 'b') + "\xC3\xA4" + "cc";
    EXPECT_EQ(SingleOutputName("/t/" + stem, "swf"), std::string(250, 'b') + ".swf");
    EXPECT_EQ(FitFileName("short", ".swf"), "short.swf");
}

TEST(InputFormats, ExtensionsInAnyCase)
{
    EXPECT_EQ(PresentationExtensionLength("a.ppt"), 4u);
    EXPECT_EQ(PresentationExtensionLength("a.FoDp"), 5u);
    EXPECT_EQ(PresentationExtensionLength("a.pptx.bak"), 0u);
    EXPECT_EQ(PresentationExtensionLength("pptx"), 0u);
    EXPECT_EQ(PresentationExtensionList(), ".ppt .pps .pptx .ppsx .pptm .odp .otp .fodp");
    EXPECT_EQ(PresentationPatterns(), "*.ppt *.pps *.pptx *.ppsx *.pptm *.odp *.otp *.fodp "
                                      "*.PPT *.PPS *.PPTX *.PPSX *.PPTM *.ODP *.OTP *.FODP");
}
