// A batch on one shared real engine: an engine killed in the middle of a
// presentation costs that presentation only.
#include "convert/BatchDriver.h"
#include "convert/BatchUi.h"
#include "export/EngineProcess.h"
#include "tests/export/EngineTestSupport.h"
#include "tests/export/PictureFiles.h"
#include "tests/export/RecordingProgress.h"
#include "tests/support/MemorySettingsStore.h"
#include "tests/support/RecordingMessages.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <utility>

using namespace slidewell;
using namespace slidewell::test;
namespace fs = std::filesystem;

namespace {

// Kills the engine at the first check for cancel of the chosen presentation.
class KillingUi : public BatchUi {
public:
    // Holds the factory by reference so an armed progress can find the newest engine's pid, so the
    // factory must outlive this object.
    explicit KillingUi(TrackingFactory& factory) : factory_(factory) {}
    MessageSink& Messages() override { return messages; }
    std::unique_ptr<ProgressSink> CreateProgress(const std::string&) override
    {
        // created counts progress objects in order, so killIn = 2 arms only the second
        // presentation's progress, and killIn = 0 never matches because created starts at 1.
        return std::make_unique<Progress>(*this, ++created == killIn);
    }
    void OpenFolder(const std::string&) override {}

    RecordingMessages messages;
    int killIn = 0;
    int created = 0;

private:
    struct Progress : RecordingProgress {
        Progress(KillingUi& ui, bool kill) : ui(ui), kill(kill) {}
        void PumpMessages(bool) override
        {
            // std::exchange disarms the progress on its first pump, so the engine dies once even
            // if the presentation pumps again. Every member of the newest tracked engine's process
            // group gets SIGKILL.
            if (std::exchange(kill, false))
                for (pid_t engine : engine::GroupMembers(ui.factory_.pids.back()))
                    ::kill(engine, SIGKILL);
        }
        KillingUi& ui;
        bool kill;
    };
    TrackingFactory& factory_;
};

} // namespace

using EngineBatch = RealEngineTest;

TEST_F(EngineBatch, EngineKilledMidPresentationIsReplacedForTheNext)
{
    TrackingFactory shared(engine::LibreOfficeOptions{"soffice", std::chrono::minutes(10), std::chrono::minutes(10), 20});
    KillingUi ui(shared);
    // Arms the kill for the second presentation, B.
    ui.killIn = 2;
    MemorySettingsStore store;
    store.values["GenHTML"] = "0";
    store.values["OpenDest"] = "0";
    std::vector<std::string> list;
    for (const char* name : {"A", "B", "C"}) {
        list.push_back(dir / (std::string(name) + ".ppt"));
        // Each entry copies the same fixture under its own name, so only the kill can make their
        // outcomes differ.
        WriteFileBytes(list.back(), ReadFileBytes(FixtureDeck("twelve")));
    }
    const std::string out = dir / "out";
    const BatchOutcome outcome = OnConvert(list, out, store, ui, shared);
    EXPECT_EQ(outcome.converted, 2);
    EXPECT_EQ(outcome.notConvertedFiles, std::vector<std::string>{list[1]});
    ASSERT_EQ(ui.messages.shown.size(), 1u);
    // rfind at position 0 checks only that the message begins with this text, whatever detail
    // follows it.
    EXPECT_EQ(ui.messages.shown[0].rfind(list[1] + " could not be converted:\nLibreOffice ended unexpectedly.", 0), 0u)
        << ui.messages.shown[0];
    std::set<std::string> outputs;
    for (const auto& e : fs::directory_iterator(out))
        outputs.insert(e.path().filename().string());
    // Exactly A's and C's movies must exist, and nothing may come from the killed B.
    EXPECT_EQ(outputs, (std::set<std::string>{"A.swf", "C.swf"}));
    // C on the first engine, A on its replacement.
    EXPECT_EQ(shared.pids.size(), 2u);
    // For the fixture's check that no engine outlives the test.
    factory.pids = shared.pids;
}
