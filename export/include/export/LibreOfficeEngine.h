#pragma once
// The presentation engine on LibreOffice Impress, driven over UNO: a
// headless soffice of its own for every application object, or one shared
// by a run of them.

#include "export/PresentationEngine.h"

#include <chrono>
#include <memory>
#include <string>
#include <sys/types.h>

namespace slidewell::engine {

struct LibreOfficeOptions {
    // The soffice program; a bare name is looked up on PATH.
    std::string program = "soffice";
    // A call into the engine that takes longer ends the engine process.
    std::chrono::milliseconds callLimit = std::chrono::minutes(10);
    // The engine must answer on its pipe within this time after it starts;
    // a first start makes its profile and can take several seconds.
    std::chrono::milliseconds startLimit = std::chrono::minutes(10);
    // 0: every application starts an engine of its own, which Quit ends.
    // N > 0: one engine serves one application after another (Quit closes
    // that application's documents only); it is replaced after N of them,
    // so that its memory cannot grow without end, and as soon as it died,
    // hung or no longer answers.
    int documentsPerEngine = 0;
};

// The programs' choice for documentsPerEngine.
inline constexpr int kDocumentsPerSharedEngine = 20;

// Not for use from several threads at once: each worker makes its own.
class LibreOfficeFactory : public ApplicationFactory {
public:
    explicit LibreOfficeFactory(LibreOfficeOptions options = {});
    // Ends the shared engine, if any.
    ~LibreOfficeFactory() override;
    LibreOfficeFactory(const LibreOfficeFactory&) = delete;
    LibreOfficeFactory& operator=(const LibreOfficeFactory&) = delete;
    std::unique_ptr<Application> CreateApplication(std::uint32_t& failureCode) override;
    bool EngineFailed() override;

private:
    std::unique_ptr<Application> StartOrReuse(std::uint32_t& failureCode);
    struct Shared;
    LibreOfficeOptions options_;
    std::unique_ptr<Shared> shared_;
};

// The engine process behind an application made by LibreOfficeFactory, or -1.
pid_t EngineProcessId(Application& application);
// Its private profile folder, or "".
std::string EngineProfileFolder(Application& application);

} // namespace slidewell::engine
