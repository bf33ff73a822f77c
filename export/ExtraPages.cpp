/*
 * Adds a help page before the converted slides and an end page after them when the settings ask
 * for them and SplitPPT is zero. Each page is a picture stored as a program resource and encoded
 * with the run's picture format.
 */
#include "export/ExtraPages.h"

#include "base/MessageSink.h"
#include "export/PictureFormat.h"
#include "image/RasterImage.h"
#include "image/SlidePicture.h"
#include "resources/ResourceTable.h"
#include "settings/ConversionSettings.h"

namespace slidewell {

namespace {

constexpr int kHelpPage = 215;
constexpr int kEndPage = 214;

// The page of that resource as a frame; its name gives the format and
// stands for it in messages.
bool MakePage(int resourceId, const char* name, const ConversionSettings& settings, SlideFrame& page,
              MessageSink& messages)
{
    // Resources 215 and 214 are read as type "BIN". A missing one makes the call fail, and
    // LoadResource reports it to messages.
    const std::optional<ResourceBytes> bytes = LoadResource("BIN", resourceId, messages);
    if (!bytes)
        return false;
    RasterImage work;
    return PrepareSlidePicture(work, *bytes, name, PictureFormat(settings), 0, page.jpeg, messages);
}

} // namespace

bool AddExtraPages(const ConversionSettings& settings, std::vector<SlideFrame>& frames, MessageSink& messages)
{
    if (settings.SplitPPT != 0)
        return true;
    if (settings.InsHelp) {
        SlideFrame help;
        if (!MakePage(kHelpPage, "slide_hlp.wmf", settings, help, messages))
            return false;
        // The help page is inserted at the front. If the end page then fails, the help page stays
        // in frames even though false is returned.
        frames.insert(frames.begin(), std::move(help));
    }
    if (settings.BlankEnd) {
        SlideFrame end;
        if (!MakePage(kEndPage, "slide_end.wmf", settings, end, messages))
            return false;
        frames.push_back(std::move(end));
    }
    return true;
}

} // namespace slidewell
