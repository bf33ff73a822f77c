#pragma once
// One engine process and our UNO bridge to it, for the code in export/ that
// speaks UNO: every call into the engine goes through Session::Call, under
// the process's watchdog.

#include "export/EngineError.h"
#include "export/EngineProcess.h"
#include "export/LibreOfficeEngine.h"

#include <com/sun/star/frame/XDesktop.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/XMultiComponentFactory.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <rtl/ustring.hxx>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace slidewell::engine {

namespace css = com::sun::star;

std::string ToUtf8(const rtl::OUString& s);
rtl::OUString FromUtf8(const std::string& s);

struct Session {
    std::unique_ptr<EngineProcess> process;
    css::uno::Reference<css::uno::XComponentContext> remote;
    css::uno::Reference<css::frame::XDesktop> desktop;
    std::vector<css::uno::Reference<css::util::XCloseable>> documents;
    std::vector<css::uno::Reference<css::uno::XInterface>> retained;

    // LibreOffice frees a shape's or cursor's wrapper on a thread of its own
    // once we drop our last reference, and that can race with the next call
    // that lays out text (seen as text measuring zero high). Every such
    // object is held until the engine shuts down, when no call is running;
    // an engine shared by several presentations is replaced after a bounded
    // number of them, which bounds what is held.
    template <class I>
    const css::uno::Reference<I>& Retain(const css::uno::Reference<I>& ref)
    {
        if (ref.is())
            retained.emplace_back(ref, css::uno::UNO_QUERY);
        return ref;
    }

    ~Session();

    // LibreOffice's own description of the exception being handled.
    std::string Describe(const css::uno::Exception& e);

    // Runs one call into the engine under the watchdog; UNO exceptions
    // become EngineError.
    template <class F>
    auto Call(F&& f) -> decltype(f())
    {
        process->Arm();
        struct Disarm {
            EngineProcess& p;
            ~Disarm() { p.Disarm(); }
        } disarm{*process};
        try {
            return f();
        } catch (const css::lang::DisposedException& e) {
            // The bridge went down: give the engine a moment to be seen gone.
            for (int i = 0; i < 100 && !process->HasExited(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            throw EngineError(Describe(e));
        } catch (const css::uno::Exception& e) {
            throw EngineError(Describe(e));
        }
    }

    css::uno::Reference<css::uno::XInterface> Create(const char* service)
    {
        return remote->getServiceManager()->createInstanceWithContext(rtl::OUString::createFromAscii(service), remote);
    }

    // Ends one application's use of a shared engine: its documents closed.
    // A document that will not close leaves the engine unfit for the next.
    void Release();

    // True when the engine is alive, fit and answers a call within limit.
    bool Answers(std::chrono::milliseconds limit);

    bool unfit = false;

    // Ends the engine: documents closed, the desktop asked to terminate,
    // and after grace whatever is left is killed; the profile goes with it.
    void Shutdown(std::chrono::milliseconds grace);
};

using SessionPtr = std::shared_ptr<Session>;

// How long a quitting engine may take to end by itself.
inline constexpr std::chrono::seconds kQuitGrace{30};

// Sets up our side of the bridge; false when the UNO runtime is missing.
bool PrepareRuntime();

// Starts an engine and connects to it; nullptr, with failureCode saying
// why, when it cannot be started or does not answer in time.
SessionPtr StartSession(const LibreOfficeOptions& options, std::uint32_t& failureCode);

} // namespace slidewell::engine
