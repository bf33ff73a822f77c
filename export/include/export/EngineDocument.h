#pragma once
// The members of PresentationEngine.h on LibreOffice Impress: applications,
// presentations, slides, shapes and text, each a thin adapter that makes its
// UNO calls through its engine's session.

#include "export/EngineConnection.h"
#include "export/PresentationEngine.h"

#include <memory>

namespace slidewell::engine {

// shared: the engine serves later applications too; Quit and release only
// close this one's documents.
std::unique_ptr<Application> NewApplication(SessionPtr session, bool shared);

// The session behind an application made by NewApplication, or nullptr.
Session* SessionOf(Application& application);

} // namespace slidewell::engine
