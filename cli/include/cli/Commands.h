#pragma once
// The commands of slidewell; each returns the exit status.

#include "cli/Arguments.h"

namespace slidewell::cli {

int RunCommand(const Arguments& args);

} // namespace slidewell::cli
