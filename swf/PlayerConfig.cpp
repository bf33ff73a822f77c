/*
 * Writes the player's configuration from the conversion settings: an <init> element with the stage
 * settings, then a <config> element with navigation and timing, followed by one <slideProp> per
 * slide when fixDelay is -1. The player wraps this text, lowers it and reads it back attribute by
 * attribute.
 */
#include "swf/PlayerConfig.h"

#include "base/TextFormat.h"
#include "settings/ConversionSettings.h"

namespace slidewell {
namespace {

const char* Bool(bool b)
{
    return b ? "true" : "false";
}

} // namespace

void BuildPlayerConfig(ConversionSettings& settings, const std::vector<std::int32_t>& timings, std::string& out)
{
    // This changes the caller's settings. Because showNavPanel is "true" only for ShowNav 0,
    // SplitPPT here turns the panel off.
    if (settings.SplitPPT != 0)
        settings.ShowNav = 1;
    // A nonzero UsePptTime writes Delay as one fixed delay. Zero writes -1, which makes the player
    // read the <slideProp> list written below.
    const int fixDelay = settings.UsePptTime != 0 ? settings.Delay : -1;
    const char* showMenu = Bool(settings.NoPrint == 0);
    const char* scaleMode = settings.Scale != 0 ? "showAll" : "noScale";
    const char* showNav = Bool(settings.ShowNav == 0);
    const char* autoStart = Bool(settings.AutoStart != 0);
    const char* loop = Bool(settings.Loop != 0);
    const char* trans = settings.Fade != 0 ? "fade" : "none";
    if (settings.Align != 0)
        out = FormatText("<init align=\"TL\" showMenu=\"%s\" scaleMode=\"%s\" frameWidth=\"%d\" frameHeight=\"%d\">"
                         "</init><config showNavPanel=\"%s\" autoStart=\"%s\" loop=\"%s\" transAnim=\"%s\" "
                         "fixDelay=\"%d\">",
                         showMenu, scaleMode, settings.Width, settings.Height, showNav, autoStart, loop, trans,
                         fixDelay);
    else
        out = FormatText("<init showMenu=\"%s\" scaleMode=\"%s\" frameWidth=\"%d\" frameHeight=\"%d\"></init>"
                         "<config showNavPanel=\"%s\" autoStart=\"%s\" loop=\"%s\" transAnim=\"%s\" fixDelay=\"%d\">",
                         showMenu, scaleMode, settings.Width, settings.Height, showNav, autoStart, loop, trans,
                         fixDelay);
    if (settings.UsePptTime == 0) {
        // The help page before the slides and the blank page after them get 3 seconds each, which
        // keeps the entries in slide order.
        const char* pageEntry = "<slideProp delay=\"3\"></slideProp>";
        if (settings.InsHelp != 0)
            out += pageEntry;
        for (int delay : timings)
            out += FormatText("<slideProp delay=\"%d\"></slideProp>", delay);
        if (settings.BlankEnd != 0)
            out += pageEntry;
    }
    out += "</config>";
}

MovieDescription DescribeMovie(ConversionSettings& settings, const std::vector<std::int32_t>& timings)
{
    MovieDescription movie;
    BuildPlayerConfig(settings, timings, movie.playerConfig);
    movie.frameWidth = settings.Width;
    movie.frameHeight = settings.Height;
    movie.pixelRatio = settings.PixelRatio;
    return movie;
}

} // namespace slidewell
