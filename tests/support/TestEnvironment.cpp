// Sets SLIDEWELL_SOURCE_DIR and SLIDEWELL_BINARY_DIR for the test process
// (and the programs it starts) unless the caller already did.
#include <cstdlib>

namespace {

const bool environmentSet = [] {
    ::setenv("SLIDEWELL_SOURCE_DIR", SLIDEWELL_SOURCE_PATH, 0);
    ::setenv("SLIDEWELL_BINARY_DIR", SLIDEWELL_BINARY_PATH, 0);
    return true;
}();

} // namespace
