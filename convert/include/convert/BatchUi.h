#pragma once
// What a batch conversion needs from the program that runs it: message
// boxes, one progress window per presentation, and opening a folder.

#include "convert/PresentationReport.h"

#include <memory>
#include <string>

namespace slidewell {

class MessageSink;
class ProgressSink;

class BatchUi {
public:
    virtual ~BatchUi() = default;
    virtual MessageSink& Messages() = 0;
    // A new progress window with this title, made modal over the program.
    virtual std::unique_ptr<ProgressSink> CreateProgress(const std::string& title) = 0;
    // Opens a folder in the desktop's file manager.
    virtual void OpenFolder(const std::string& path) = 0;
    // A presentation the batch tried has ended, after its messages; from
    // the worker that converted it.
    virtual void PresentationEnded(const PresentationReport&) {}
};

} // namespace slidewell
