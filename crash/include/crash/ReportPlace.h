#pragma once
// Where a crash report goes: beside the program (its path + ".RPT") when the
// program's folder takes the report, otherwise the user's state folder
// ($XDG_STATE_HOME/slidewell/, by default ~/.local/state/slidewell/), since an
// installed program's folder belongs to root and would lose every report.

#include <climits>

namespace slidewell {

struct ReportPlace {
    // Empty when no place was found.
    char path[PATH_MAX] = {};
    // The folder to make before writing; empty for a report beside the program.
    char folder[PATH_MAX] = {};
};

// stateHome and home are the environment's values (may be null); relative
// ones are ignored, as the XDG rules say.
ReportPlace ChooseReportPlace(const char* programPath, const char* stateHome, const char* home);

// Makes folder and its missing parents (mode 0700). Async-signal-safe.
bool MakeReportFolder(const char* folder);

} // namespace slidewell
