// Saves a presentation with a password, for the tests of files the engine
// cannot open. LibreOffice's command line cannot write protected files.
//
//   make_protected_deck SOURCE.fodp OUTPUT.odp PASSWORD

#include "export/EngineProcess.h"

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/bridge/XUnoUrlResolver.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XDesktop.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/lang/XMultiComponentFactory.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <osl/file.hxx>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace css = com::sun::star;
using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY_THROW;
using rtl::OUString;

namespace {

// Turns a command-line path into the file URL that loadComponentFromURL and storeToURL expect.
OUString Url(const char* path)
{
    OUString url;
    osl::FileBase::getFileURLFromSystemPath(OUString::createFromAscii(path), url);
    return url;
}

// Builds one name/value argument for the load and store calls.
css::beans::PropertyValue Property(const char* name, const Any& value)
{
    css::beans::PropertyValue p;
    p.Name = OUString::createFromAscii(name);
    p.Value = value;
    return p;
}

} // namespace

int main(int argc, char** argv)
{
    // Exactly three arguments are needed; a usage error exits with 2, any other failure with 1.
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s SOURCE.fodp OUTPUT.odp PASSWORD\n", argv[0]);
        return 2;
    }
    std::uint32_t code = 0;
    // code is filled only when the start fails, and is then printed in hex.
    auto engine = slidewell::engine::EngineProcess::Start("soffice", std::chrono::minutes(2), code);
    if (!engine) {
        std::fprintf(stderr, "%s: soffice did not start (0x%08x)\n", argv[0], unsigned(code));
        return 1;
    }
    // result becomes 0 only after the file is stored and the document closed; any UNO exception
    // before that leaves it at 1.
    int result = 1;
    try {
        ::setenv("URE_BOOTSTRAP", "vnd.sun.star.pathname:" SLIDEWELL_LIBREOFFICE_PROGRAM_DIR "/fundamentalrc", 0);
        Reference<css::uno::XComponentContext> local = cppu::defaultBootstrap_InitialComponentContext();
        Reference<css::bridge::XUnoUrlResolver> resolver(
            local->getServiceManager()->createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local),
            UNO_QUERY_THROW);
        Reference<css::uno::XComponentContext> remote;
        // Retries every 100 ms, up to 1200 times (about two minutes), until the bridge connects or
        // the engine process exits. Only a refused connection is retried; any other exception goes
        // to the outer handler.
        for (int i = 0; i < 1200 && !remote.is() && !engine->HasExited(); ++i) {
            try {
                remote.set(resolver->resolve(OUString::createFromAscii(engine->ConnectionUrl().c_str())),
                           UNO_QUERY_THROW);
            } catch (const css::connection::NoConnectException&) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        }
        Reference<css::frame::XDesktop> desktop(
            remote->getServiceManager()->createInstanceWithContext("com.sun.star.frame.Desktop", remote),
            UNO_QUERY_THROW);
        Sequence<css::beans::PropertyValue> load(1);
        // Hidden keeps the loaded presentation from opening a window.
        load.getArray()[0] = Property("Hidden", Any(true));
        Reference<css::lang::XComponent> doc =
            Reference<css::frame::XComponentLoader>(desktop, UNO_QUERY_THROW)->loadComponentFromURL(Url(argv[1]), "_blank", 0, load);
        Sequence<css::beans::PropertyValue> store(2);
        // impress8 is Impress's ODF filter, and the Password property makes it write an encrypted
        // .odp.
        store.getArray()[0] = Property("FilterName", Any(OUString("impress8")));
        store.getArray()[1] = Property("Password", Any(OUString::createFromAscii(argv[3])));
        Reference<css::frame::XStorable>(doc, UNO_QUERY_THROW)->storeToURL(Url(argv[2]), store);
        // The document is closed before terminate so that the desktop holds no open component when
        // it is asked to end.
        Reference<css::util::XCloseable>(doc, UNO_QUERY_THROW)->close(true);
        // The file is already written at this point, so a failure to terminate does not change the
        // result.
        try {
            desktop->terminate();
        } catch (const css::uno::Exception&) {
        }
        result = 0;
    } catch (const css::uno::Exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[0], rtl::OUStringToOString(e.Message, RTL_TEXTENCODING_UTF8).getStr());
    }
    // End runs on success and on failure alike, with ten seconds given to the soffice process.
    engine->End(std::chrono::seconds(10));
    return result;
}
