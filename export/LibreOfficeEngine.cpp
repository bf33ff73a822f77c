#include "export/LibreOfficeEngine.h"

#include "base/RunCancel.h"
#include "export/EngineConnection.h"
#include "export/EngineDocument.h"
#include "export/EngineProcess.h"

#include <algorithm>

namespace slidewell::engine {

struct LibreOfficeFactory::Shared {
    SessionPtr session;
    int served = 0;
    // The engine of the last presentation, shared or not, and whether it
    // failed to start.
    std::weak_ptr<Session> last;
    bool startFailed = false;
};

LibreOfficeFactory::LibreOfficeFactory(LibreOfficeOptions options)
    : options_(std::move(options)), shared_(std::make_unique<Shared>())
{
    // Here, on the thread that makes the factory: the runtime's set-up
    // changes the environment, which must not happen while workers run.
    PrepareRuntime();
}

LibreOfficeFactory::~LibreOfficeFactory()
{
    if (shared_->session)
        shared_->session->Shutdown(kQuitGrace);
}

bool LibreOfficeFactory::EngineFailed()
{
    if (shared_->startFailed)
        return true;
    const SessionPtr session = shared_->last.lock();
    return session && (session->process->HasExited() || session->process->TimedOut());
}

std::unique_ptr<Application> LibreOfficeFactory::CreateApplication(std::uint32_t& failureCode)
{
    std::unique_ptr<Application> application = StartOrReuse(failureCode);
    shared_->startFailed = application == nullptr;
    return application;
}

std::unique_ptr<Application> LibreOfficeFactory::StartOrReuse(std::uint32_t& failureCode)
{
    // No engine is started or kept for a run that is being cancelled.
    if (RunCancelRequested()) {
        failureCode = kEngineNotAnswering;
        return nullptr;
    }
    if (options_.documentsPerEngine > 0 && shared_->session) {
        // A short probe: an engine that died or hangs between two
        // presentations is replaced without costing the next one.
        const auto probe = std::min<std::chrono::milliseconds>(options_.callLimit, std::chrono::seconds(30));
        if (shared_->served < options_.documentsPerEngine && shared_->session->Answers(probe)) {
            ++shared_->served;
            shared_->last = shared_->session;
            return NewApplication(shared_->session, true);
        }
        shared_->session->Shutdown(kQuitGrace);
        shared_->session.reset();
    }
    auto session = StartSession(options_, failureCode);
    if (!session)
        return nullptr;
    if (options_.documentsPerEngine > 0) {
        shared_->session = session;
        shared_->served = 1;
    }
    shared_->last = session;
    return NewApplication(session, options_.documentsPerEngine > 0);
}

pid_t EngineProcessId(Application& application)
{
    const Session* session = SessionOf(application);
    return session && session->process ? session->process->ProcessId() : -1;
}

std::string EngineProfileFolder(Application& application)
{
    const Session* session = SessionOf(application);
    return session && session->process ? session->process->ProfileFolder() : std::string();
}

} // namespace slidewell::engine
