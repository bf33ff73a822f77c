/*
 * Builds two roff manual pages as plain strings, each a .TH header followed by its sections
 * appended in a fixed order. Help texts from UsageText are wrapped by Preformatted, which escapes
 * them and shows them without filling, so their layout survives. The stored options come from
 * kIntOptions through StoredOptions, and both pages share it and the FILES section. The
 * hand-written section texts are already in roff form and are appended without escaping.
 */
#include "cli/ManPage.h"

#include "cli/Arguments.h"
#include "settings/ConversionSettings.h"

#include <sstream>

namespace slidewell::cli {
namespace {

// A line roff would otherwise read as a request, or a backslash as an escape.
std::string Escape(const std::string& text)
{
    // lineStart is true before the first character and after each newline. Example: "a-b\n.x"
    // becomes "a\-b\n\&.x", where \& keeps the dot from starting a request.
    std::string out;
    bool lineStart = true;
    for (char c : text) {
        if (lineStart && (c == '.' || c == '\''))
            out += "\\&";
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
        lineStart = c == '\n';
    }
    return out;
}

std::string Preformatted(const std::string& text)
{
    // .nf turns filling off so each usage line stays as written. A newline is added when the text
    // lacks a final one, so .fi always begins its own line; empty text gives ".nf\n.fi\n".
    return ".nf\n" + Escape(text) + (text.empty() || text.back() == '\n' ? "" : "\n") + ".fi\n";
}

std::string Header(const char* name, const std::string& version)
{
    // The fields are name, section 1, an empty date, the source "Slidewell <version>" and the
    // manual's title.
    return std::string(".TH ") + name + " 1 \"\" \"Slidewell " + version + "\" \"User Commands\"\n";
}

std::string StoredOptions()
{
    std::string text;
    // Each option becomes a tagged paragraph with its name in bold and, below it, "<allowed
    // values> (default N): <meaning>", with that text escaped.
    for (const IntOption& o : kIntOptions) {
        text += ".TP\n.B " + std::string(o.name) + "\n";
        text += Escape(AllowedValues(o) + " (default " + std::to_string(o.defaultValue) + "): " + o.meaning) + "\n";
    }
    return text;
}

const char* kFiles = ".SH FILES\n"
                     ".TP\n.I ~/.config/Norvane/Slidewell.ini\n"
                     "The stored options and the output folder, shared by both programs.\n";

} // namespace

std::string CommandLineManPage(const std::string& version)
{
    std::string page = Header("SLIDEWELL", version);
    page += ".SH NAME\nslidewell \\- convert PowerPoint presentations into self\\-playing Flash movies\n";
    // An empty command gives the overview usage.
    page += ".SH SYNOPSIS\n" + Preformatted(UsageText(""));
    page += ".SH DESCRIPTION\n"
            "Each slide is drawn by LibreOffice Impress, fitted to the movie's frame and\n"
            "JPEG\\-encoded; every movie carries a player with a loading bar, a navigation\n"
            "panel, keyboard and mouse navigation, autoplay, looping and cross\\-fades.\n";
    // The three names begin with different letters, so the first letter picks each section title.
    // Passing false leaves the stored options out of these usages; they appear once, in their own
    // section.
    for (const char* command : {"convert", "pictures", "settings"})
        page += std::string(".SH ") + (command[0] == 'c' ? "CONVERT" : command[0] == 'p' ? "PICTURES" : "SETTINGS") +
                "\n" + Preformatted(UsageText(command, false));
    page += ".SH STORED OPTIONS\n"
            "The desktop program Quillant stores these; \\fB\\-\\-set NAME=VALUE\\fR overrides one for a run.\n" +
            StoredOptions();
    page += kFiles;
    page += ".SH SEE ALSO\n.BR Quillant (1)\n";
    return page;
}

std::string DesktopManPage(const std::string& version)
{
    std::string page = Header("QUILLANT", version);
    page += ".SH NAME\nQuillant \\- the desktop program that converts PowerPoint presentations into Flash movies\n";
    page += ".SH SYNOPSIS\n.B Quillant\n";
    page += ".SH DESCRIPTION\n"
            "Quillant keeps a list of presentations (saved as project files, .sdj), converts\n"
            "them one after another into movies, HTML pages and an autorun file in the\n"
            "output folder, and shows each conversion in a progress window. Its options\n"
            "sheet edits the stored options below; the command\\-line converter\n"
            ".BR slidewell (1)\n"
            "uses the same ones.\n"
            "The help buttons and F1 open the program's help pages in the web browser;\n"
            "the same pages are also compiled into Quillant.chm.\n";
    page += ".SH STORED OPTIONS\n" + StoredOptions();
    page += kFiles;
    page += ".SH SEE ALSO\n.BR slidewell (1)\n";
    return page;
}

} // namespace slidewell::cli
