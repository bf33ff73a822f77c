#pragma once
// Where the engine shows a message box: an OK message or a Yes/No question.

#include <string>

namespace slidewell {

class MessageSink {
public:
    virtual ~MessageSink() = default;
    // A message with an OK button only.
    virtual void ShowMessage(const std::string& text) = 0;
    // A Yes/No question; true on Yes.
    virtual bool AskYesNo(const std::string& text) = 0;
};

} // namespace slidewell
