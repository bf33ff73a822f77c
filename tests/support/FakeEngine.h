#pragma once
// A scripted presentation engine for tests: a deck of slides with titles,
// notes and advance times, a version text, injectable failures, and small
// real BMP or JPEG pictures for every export.

#include "export/PresentationEngine.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace slidewell::engine {

struct FakeShape {
    std::int32_t type = kShapePlaceholder;
    std::int32_t placeholderType = kPlaceholderBody;
    bool hasTextFrame = true;
    std::string text;
    float height = 100;
    float fontSize = 18;
};

struct FakeSlide {
    std::vector<std::shared_ptr<FakeShape>> shapes;
    std::vector<std::shared_ptr<FakeShape>> notes;
    float advanceTime = 0;
};

// A slide with a title placeholder holding title (none when nullopt), one
// notes body placeholder per entry of notes, and that advance time.
std::shared_ptr<FakeSlide> MakeFakeSlide(std::optional<std::string> title, std::vector<std::string> notes = {},
                                         float advanceTime = 0);

class FakeEngine : public ApplicationFactory {
public:
    std::unique_ptr<Application> CreateApplication(std::uint32_t& failureCode) override;

    // --- script ---
    // The deck every Open returns; the open copy lives in openCopy.
    std::vector<std::shared_ptr<FakeSlide>> deck;
    std::string version = "11.0";
    // Non-zero: creating the application fails with this code.
    std::uint32_t createFailure = 0;
    // A member such as "Presentation.ExportPdf" that raises EngineError on its
    // failOnCall-th call.
    std::string failOn;
    int failOnCall = 1;
    // Runs at every member call, before the scripted failure.
    std::function<void(const std::string& member)> onCall;
    // The body of a slide made by Slides.Add.
    float addedBodyHeight = 300;
    float addedBodyFontSize = 32;
    // BoundHeight = lines * font size * lineFactor, a line every 40 bytes of a paragraph.
    float lineFactor = 1.2f;
    // The slides' size in points.
    float slideWidth = 720;
    float slideHeight = 540;
    // Every picture shows a black disc of half the slide's height at the
    // slide's centre, drawn in slide coordinates, so that a picture of
    // another shape than the slide shows it as an ellipse.
    bool drawDisc = false;

    // --- observations ---
    std::vector<std::shared_ptr<FakeSlide>> openCopy;
    // Every member call, e.g. "Slides.Add(2,2)", "Font.Size=31", "Application.Quit".
    std::vector<std::string> calls;
    int applicationsCreated = 0;
    // Fake objects not yet released.
    int liveObjects = 0;

    // Journals a call and raises the scripted failure.
    void Call(const std::string& member, const std::string& detail = {});
    float BoundHeightOf(const FakeShape& shape) const;

private:
    int failCount_ = 0;
};

} // namespace slidewell::engine
