#pragma once
// The presentation engine on LibreOffice Impress, driven over UNO. Every
// application object starts a headless soffice of its own; Quit ends it.

#include "export/PresentationEngine.h"

#include <chrono>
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
};

class LibreOfficeFactory : public ApplicationFactory {
public:
    explicit LibreOfficeFactory(LibreOfficeOptions options = {});
    std::unique_ptr<Application> CreateApplication(std::uint32_t& failureCode) override;

private:
    LibreOfficeOptions options_;
};

// The engine process behind an application made by LibreOfficeFactory, or -1.
pid_t EngineProcessId(Application& application);
// Its private profile folder, or "".
std::string EngineProfileFolder(Application& application);

} // namespace slidewell::engine
