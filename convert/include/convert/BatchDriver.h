#pragma once
// Converts a list of presentations, one after another, from the last entry
// to the first.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace slidewell {

class BatchUi;
class MessageSink;
class ProgressSink;
class SettingsStore;
struct ConversionSettings;
namespace engine {
class ApplicationFactory;
}

struct BatchOutcome {
    int converted = 0;
    // Missing, failed or cancelled.
    int notConverted = 0;
    // Those presentations, in the order they were tried.
    std::vector<std::string> notConvertedFiles;
    // Of those, the ones whose engine could not start, died or hung: trying
    // them again may succeed.
    int engineFailures = 0;
    // The run could not set up what every presentation needs (the pages'
    // web player): trying again may succeed.
    bool runFailed = false;
};

// The Convert command: settings from the store, every list entry through
// the pipeline with a progress window of its own, then the output folder
// opened when OpenDest is set. A presentation that fails, whatever the
// reason, is reported with its name and the batch goes on.
BatchOutcome OnConvert(const std::vector<std::string>& fileList, const std::string& outputFolder,
                       const SettingsStore& store, BatchUi& ui, engine::ApplicationFactory& engine);

using EngineMaker = std::function<std::shared_ptr<engine::ApplicationFactory>()>;

// The Convert command with up to `workers` presentations at once, for the
// command line: each worker has an engine of its own from makeEngine and
// takes the next presentation from the one list in its order. Outputs as
// OnConvert's; ui's messages and progress come from several threads.
BatchOutcome OnConvertInParallel(const std::vector<std::string>& fileList, const std::string& outputFolder,
                                 const SettingsStore& store, BatchUi& ui, const EngineMaker& makeEngine, int workers);

} // namespace slidewell
