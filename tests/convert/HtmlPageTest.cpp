/*
 * Checks that the page writer emits a fixed CRLF-terminated HTML page that embeds one movie, with
 * an optional block of Prev/Next links placed before the player object. ExpectedPage builds that
 * page independently, and each test compares it byte for byte with what WriteHtmlPage or
 * WriteSplitPages left in a fresh temporary output folder. Split mode chains one page per slide,
 * named either by number or by the record's titles. Failures are reported through the recorded
 * messages and stop a split run at the failing page.
 */
#include "convert/HtmlPage.h"
#include "settings/ConversionSettings.h"
#include "export/SlideExportRecord.h"
#include "tests/support/RecordingMessages.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace slidewell;
using slidewell::test::ReadFileBytes;
using slidewell::test::RecordingMessages;
using slidewell::test::TempDir;
using slidewell::test::WriteFileBytes;

namespace {

// The page as its pieces, written out independently of the template.
std::string ExpectedPage(const std::string& movie, int w, int h, const std::string& links)
{
    // Both sizes are plain decimal text and each appears twice, once on OBJECT and once on EMBED;
    // for example, 1024 and 768 become "1024" and "768".
    const std::string W = std::to_string(w), H = std::to_string(h);
    // The movie name goes in twice, as the movie PARAM and as the EMBED src. Callers pass it
    // already URL-encoded when they expect an encoded name. The links block sits directly after
    // BODY and is empty for a page without neighbours.
    return "<HTML>\r\n<HEAD>\r\n<meta http-equiv=Content-Type content=\"text/html\">\r\n"
           "<TITLE>This presentation was converted by Slidewell</TITLE>\r\n</HEAD>\r\n<BODY>\r\n" +
           links +
           "<OBJECT classid=\"clsid:D27CDB6E-AE6D-11cf-96B8-444553540000\"\r\n codebase=\""
           "https://download.macromedia.com/pub/shockwave/cabs/flash/swflash.cab#version=6,0,0,0\"\r\n WIDTH=\"" +
           W + "\" HEIGHT=\"" + H + "\">\r\n <PARAM NAME=movie VALUE=\"" + movie +
           "\"> \r\n <PARAM NAME=quality VALUE=best> \r\n <EMBED src=\"" + movie + "\" quality=best WIDTH=\"" + W +
           "\" HEIGHT=\"" + H +
           "\"\r\n TYPE=\"application/x-shockwave-flash\" PLUGINSPAGE=\"https://ruffle.rs/\"></EMBED>\r\n"
           "</OBJECT>\r\n<P>This presentation was converted by <a href=\"https://slidewell.norvane.com/\">"
           "Slidewell</a>.\r\n</BODY>\r\n</HTML>\r\n";
}

// Every test gets its own temporary folder, settings and message recorder, so pages from one test
// never reach another.
class HtmlPageTest : public ::testing::Test {
protected:
    // Split pages are written into OutputDir, so pointing it at the temporary folder is what lets
    // Page find them.
    HtmlPageTest() { settings.OutputDir = dir.path(); }
    // Reads the raw bytes so that the CRLF line ends are compared exactly.
    std::string Page(const std::string& name) { return ReadFileBytes(dir / name); }

    TempDir dir;
    ConversionSettings settings;
    RecordingMessages messages;
};

} // namespace

// Empty previous and next names give no link block. Writing the same path a second time replaces
// the page, and a width and height set between the two writes reach both size attributes.
TEST_F(HtmlPageTest, SingleMovieHasNoLinks)
{
    // The default settings are expected to give a 640 by 480 player.
    ASSERT_TRUE(WriteHtmlPage("Deck.swf", dir / "Deck.htm", settings, "", "", messages));
    EXPECT_EQ(Page("Deck.htm"), ExpectedPage("Deck.swf", 640, 480, ""));
    settings.Width = 1024;
    settings.Height = 768;
    ASSERT_TRUE(WriteHtmlPage("Deck.swf", dir / "Deck.htm", settings, "", "", messages));
    EXPECT_EQ(Page("Deck.htm"), ExpectedPage("Deck.swf", 1024, 768, ""));
    // A successful write records no message.
    EXPECT_TRUE(messages.shown.empty());
}

// With UseTitle 0, page and movie names are the source stem, an underscore and the 1-based slide
// number. The first page has only Next, the last only Prev, middle pages both, and a single slide
// gets no links. Prev is always followed by a space before Next or before the closing "<p>".
TEST_F(HtmlPageTest, SplitPagesChainByNumber)
{
    settings.UseTitle = 0;
    struct Case {
        int slides;
        std::vector<std::string> links;
    };
    const Case cases[] = {
        {1, {""}},
        {2, {"<a href=\"Deck_2.htm\">Next</a><p>\r\n", "<a href=\"Deck_1.htm\">Prev</a> <p>\r\n"}},
        {3,
         {"<a href=\"Deck_2.htm\">Next</a><p>\r\n",
          "<a href=\"Deck_1.htm\">Prev</a> <a href=\"Deck_3.htm\">Next</a><p>\r\n",
          "<a href=\"Deck_2.htm\">Prev</a> <p>\r\n"}},
    };
    for (const Case& c : cases) {
        SlideExportRecord record;
        // Only the number of frames matters here, so default frames are enough.
        record.frames.assign(c.slides, {});
        // The source's folder plays no part: the pages land in OutputDir and take the stem "Deck".
        ASSERT_TRUE(WriteSplitPages("/home/u/Talks/Deck.ppt", settings, record, messages));
        for (int i = 0; i < c.slides; ++i) {
            const std::string n = std::to_string(i + 1);
            EXPECT_EQ(Page("Deck_" + n + ".htm"), ExpectedPage("Deck_" + n + ".swf", 640, 480, c.links[i]))
                << c.slides << " slides, page " << n;
        }
        // Nothing is written past the last slide; for example, after the 2-slide case Deck_3.htm
        // must not exist.
        EXPECT_FALSE(std::filesystem::exists(dir / ("Deck_" + std::to_string(c.slides + 1) + ".htm")));
    }
}

// With UseTitle 1, each page and movie is named from the matching entry in record.titles.
// Parentheses stay as they are in the link.
TEST_F(HtmlPageTest, SplitPagesByTitle)
{
    settings.UseTitle = 1;
    SlideExportRecord record;
    record.frames.assign(2, {});
    record.titles = {"Intro_1", "(untitled_1)"};
    ASSERT_TRUE(WriteSplitPages("/home/u/Deck.ppt", settings, record, messages));
    EXPECT_EQ(Page("Intro_1.htm"), ExpectedPage("Intro_1.swf", 640, 480, "<a href=\"(untitled_1).htm\">Next</a><p>\r\n"));
    EXPECT_EQ(Page("(untitled_1).htm"),
              ExpectedPage("(untitled_1).swf", 640, 480, "<a href=\"Intro_1.htm\">Prev</a> <p>\r\n"));
}

// Each name is passed as movie, previous and next, so one expected URL covers all three slots.
// Space, &, #, %, ?, quotes, angle brackets, / and : are percent-encoded, non-ASCII text is
// encoded byte by byte, and ( ) ' + , = @ ! $ * ; are left alone.
TEST_F(HtmlPageTest, NamesAreUrlEncodedInEveryLink)
{
    struct Case {
        std::string name;
        std::string url;
    };
    const Case cases[] = {
        {"Q&A #1.swf", "Q%26A%20%231.swf"},
        {"100% sure?.swf", "100%25%20sure%3F.swf"},
        {"a\"><script>x</script>.swf", "a%22%3E%3Cscript%3Ex%3C%2Fscript%3E.swf"},
        {"Präsentation.swf", "Pr%C3%A4sentation.swf"},
        {"\xE9t\xE9.swf", "%E9t%E9.swf"}, // not UTF-8: the bytes as they are
        {"c:d.swf", "c%3Ad.swf"},           // never read as a scheme
        {"(untitled_1) it's+1,=@!$*;.swf", "(untitled_1)%20it's+1,=@!$*;.swf"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteHtmlPage(c.name, dir / "p.htm", settings, c.name, c.name, messages));
        const std::string links = "<a href=\"" + c.url + "\">Prev</a> <a href=\"" + c.url + "\">Next</a><p>\r\n";
        EXPECT_EQ(Page("p.htm"), ExpectedPage(c.url, 640, 480, links)) << c.name;
    }
}

// Padding 251 letters plus ".htm" makes 255 bytes, the longest file name allowed.
TEST_F(HtmlPageTest, PageNamesOfTheLongestMoviesAreWritten)
{
    // The temporary file beside it must fit the file-name limit too.
    const std::string name = std::string(251, 'p') + ".htm";
    // If the write fails, the first recorded message is printed to say why.
    ASSERT_TRUE(WriteHtmlPage("Deck.swf", dir / name, settings, "", "", messages)) << messages.shown[0];
    EXPECT_EQ(Page(name), ExpectedPage("Deck.swf", 640, 480, ""));
    // Exactly one entry must remain, so no temporary file is left beside the page.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// The message names the page path and gives the system's error text in parentheses.
TEST_F(HtmlPageTest, FailedWriteReportsAndKeepsTheOldPage)
{
    // The intermediate folders are never created, so opening the page fails.
    const std::string missing = dir / "no/such/Deck.htm";
    EXPECT_FALSE(WriteHtmlPage("Deck.swf", missing, settings, "", "", messages));
    EXPECT_EQ(messages.shown,
              std::vector<std::string>{"Exception when output html file " + missing + " (No such file or directory)!"});

    // A folder in the way of the page: the write fails, the folder stays.
    std::filesystem::create_directory(dir / "Deck.htm");
    messages.shown.clear();
    EXPECT_FALSE(WriteHtmlPage("Deck.swf", dir / "Deck.htm", settings, "", "", messages));
    EXPECT_EQ(messages.shown, std::vector<std::string>{"Exception when output html file " + (dir / "Deck.htm") +
                                                       " (Is a directory)!"});
    // A failed write leaves whatever already stood at the path.
    EXPECT_TRUE(std::filesystem::is_directory(dir / "Deck.htm"));
}

// Pages are written in slide order. The folder named "Two.htm" makes the second page fail: the
// first page stays, the third is never attempted, and only one message is recorded.
TEST_F(HtmlPageTest, SplitStopsAtTheFirstFailingPage)
{
    settings.UseTitle = 1;
    SlideExportRecord record;
    record.frames.assign(3, {});
    record.titles = {"One", "Two", "Three"};
    std::filesystem::create_directory(dir / "Two.htm");
    EXPECT_FALSE(WriteSplitPages("/d/Deck.ppt", settings, record, messages));
    EXPECT_TRUE(std::filesystem::exists(dir / "One.htm"));
    EXPECT_FALSE(std::filesystem::exists(dir / "Three.htm"));
    EXPECT_EQ(messages.shown, std::vector<std::string>{"Exception when output html file " + (dir / "Two.htm") +
                                                       " (Is a directory)!"});
}
