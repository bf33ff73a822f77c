#pragma once
// How one presentation of a batch ended, for the program that shows it.

#include <string>
#include <vector>

namespace slidewell {

struct PresentationReport {
    // As given in the list.
    std::string path;
    bool converted = false;
    // The presentation's slides that went into movies (help and end pages
    // not counted).
    int slides = 0;
    // The files written for it, in the order written.
    std::vector<std::string> outputs;
    double seconds = 0;
    // Why it was not converted: the last message shown for it, or a cancel.
    std::string reason;
};

} // namespace slidewell
