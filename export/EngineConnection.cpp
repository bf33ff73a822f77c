/*
 * Brings up the local UNO runtime, starts a LibreOffice process and connects to its Desktop over a
 * UNO URL, retrying until a start limit passes. StartSession fills the session's process, remote
 * and desktop, which the Session methods then use. Describe turns a caught UNO exception into a
 * message. Release, Answers and Shutdown close the session's documents, probe the engine and end
 * it.
 */
#include "export/EngineConnection.h"

#include "base/RunCancel.h"

#include <com/sun/star/bridge/XUnoUrlResolver.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <cppuhelper/exc_hlp.hxx>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>

using css::uno::Reference;
using css::uno::UNO_QUERY_THROW;
using rtl::OUString;

namespace slidewell::engine {

namespace {

std::string LimitText(std::chrono::milliseconds limit)
{
    char text[64];
    // Whole minutes are shown as minutes and anything else as seconds: 120000 ms gives "2 minutes"
    // and 1500 ms gives "1.5 seconds".
    if (limit.count() % 60000 == 0)
        std::snprintf(text, sizeof text, "%lld minutes", static_cast<long long>(limit.count() / 60000));
    else
        std::snprintf(text, sizeof text, "%g seconds", double(limit.count()) / 1000.0);
    return text;
}

// The UNO runtime on our side of the pipe, set up once.
Reference<css::uno::XComponentContext> LocalContext()
{
    // The function-local static runs this once; setenv's last argument 0 keeps any URE_BOOTSTRAP
    // already in the environment.
    static Reference<css::uno::XComponentContext> context = [] {
        ::setenv("URE_BOOTSTRAP", "vnd.sun.star.pathname:" SLIDEWELL_LIBREOFFICE_PROGRAM_DIR "/fundamentalrc", 0);
        return cppu::defaultBootstrap_InitialComponentContext();
    }();
    return context;
}

} // namespace

std::string ToUtf8(const OUString& s)
{
    rtl::OString bytes = rtl::OUStringToOString(s, RTL_TEXTENCODING_UTF8);
    // The length is passed rather than relying on a terminator, so embedded zero characters
    // survive.
    return std::string(bytes.getStr(), std::size_t(bytes.getLength()));
}

OUString FromUtf8(const std::string& s)
{
    return OUString(s.data(), sal_Int32(s.size()), RTL_TEXTENCODING_UTF8);
}

Session::~Session()
{
    // Proxies go before the process they talk to.
    retained.clear();
    documents.clear();
    desktop.clear();
    remote.clear();
}

std::string Session::Describe(const css::uno::Exception& e)
{
    // A cancel or a timeout is named before the exception's own text, and an exited process before
    // an empty message is replaced by the exception's type.
    if (process->Cancelled())
        return "Cancelled.";
    if (process->TimedOut())
        return "LibreOffice did not answer for " + LimitText(process->CallLimit()) + " and was ended.";
    std::string text = ToUtf8(e.Message);
    if (process->HasExited())
        return "LibreOffice ended unexpectedly." + (text.empty() ? std::string() : " " + text);
    if (text.empty())
        text = "LibreOffice reported " + ToUtf8(cppu::getCaughtException().getValueTypeName()) + ".";
    return text;
}

void Session::Release()
{
    // Documents are closed only while the engine still runs; a failed close marks the session
    // unfit, and Answers then reports it as not answering.
    for (auto& doc : documents) {
        try {
            if (!process->HasExited())
                Call([&] { doc->close(true); });
        } catch (const EngineError&) {
            unfit = true;
        }
    }
    documents.clear();
}

bool Session::Answers(std::chrono::milliseconds limit)
{
    // Probes with a light call under the given limit; Disarm runs on both paths, so the limit does
    // not outlive the probe.
    if (unfit || process->HasExited() || process->TimedOut())
        return false;
    process->Arm(limit);
    try {
        desktop->getCurrentComponent();
        process->Disarm();
        return true;
    } catch (const css::uno::Exception&) {
        process->Disarm();
        return false;
    }
}

void Session::Shutdown(std::chrono::milliseconds grace)
{
    if (!process)
        return;
    bool terminated = false;
    if (!process->HasExited()) {
        for (auto& doc : documents) {
            try {
                Call([&] { doc->close(true); });
            } catch (const EngineError&) {
            }
        }
        try {
            // The terminate result decides whether End waits out the grace period or ends the
            // process at once.
            terminated = desktop.is() && Call([&] { return bool(desktop->terminate()); });
        } catch (const EngineError&) {
            // The bridge may close under a terminate that succeeded.
            terminated = true;
        }
    }
    retained.clear();
    documents.clear();
    desktop.clear();
    remote.clear();
    process->End(terminated ? grace : std::chrono::milliseconds(0));
}

bool PrepareRuntime()
{
    // The bridge writes to the engine's pipe; an engine that died must give
    // an error there, not end this program.
    struct sigaction current {};
    // Only a default SIGPIPE disposition is replaced, so a handler the program installed itself
    // stays.
    if (::sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
        std::signal(SIGPIPE, SIG_IGN);
    try {
        LocalContext();
        return true;
    } catch (const css::uno::Exception&) {
        return false;
    }
}

SessionPtr StartSession(const LibreOfficeOptions& options, std::uint32_t& failureCode)
{
    if (!PrepareRuntime()) {
        failureCode = kRuntimeMissing;
        return nullptr;
    }
    Reference<css::uno::XComponentContext> local = LocalContext();
    auto session = std::make_shared<Session>();
    session->process = EngineProcess::Start(options.program, options.callLimit, failureCode);
    if (!session->process)
        return nullptr;

    // A first start makes the profile and may restart itself, so the pipe
    // can take several seconds to appear, and a first connection may drop.
    // Short pauses between tries: every millisecond of waiting past the
    // moment the engine answers is start-up time of every conversion.
    EngineProcess& process = *session->process;
    // The deadline covers all tries together, while each try is also armed with the full start
    // limit.
    const auto until = std::chrono::steady_clock::now() + options.startLimit;
    auto pause = std::chrono::milliseconds(10);
    Reference<css::bridge::XUnoUrlResolver> resolver;
    try {
        resolver.set(local->getServiceManager()->createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local),
                     UNO_QUERY_THROW);
    } catch (const css::uno::Exception&) {
        failureCode = kRuntimeMissing;
        session->Shutdown(std::chrono::milliseconds(0));
        return nullptr;
    }
    const OUString url = FromUtf8(process.ConnectionUrl());
    while (!session->desktop.is()) {
        // An exit, a passed deadline or a cancel request all report the engine as not answering
        // and end the process without grace.
        if (process.HasExited() || std::chrono::steady_clock::now() >= until || RunCancelRequested()) {
            failureCode = kEngineNotAnswering;
            session->Shutdown(std::chrono::milliseconds(0));
            return nullptr;
        }
        try {
            process.Arm(options.startLimit);
            session->remote.set(resolver->resolve(url), UNO_QUERY_THROW);
            session->desktop.set(session->Create("com.sun.star.frame.Desktop"), UNO_QUERY_THROW);
            process.Disarm();
        } catch (const css::uno::Exception&) {
            process.Disarm();
            // Both proxies are cleared so that a half-made connection is never kept, because the
            // loop tests desktop alone.
            session->desktop.clear();
            session->remote.clear();
            std::this_thread::sleep_for(pause);
            // The pause doubles from 10 ms and stays at 40 ms: 10, 20, 40, 40 and so on.
            pause = std::min(pause * 2, std::chrono::milliseconds(40));
        }
    }
    return session;
}

} // namespace slidewell::engine
