// Compiled, never run: a name the options table lacks must not compile.
#include "settings/ConversionSettings.h"

constexpr const slidewell::IntOption& kNamed = slidewell::Option(OPTION_NAME);
static_assert(kNamed.name != nullptr);
