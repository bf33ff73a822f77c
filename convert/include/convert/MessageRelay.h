#pragma once
// Passes every message on and keeps the last one shown: a failing step
// shows its reason and its callers stop without another, so the last
// message of a presentation that failed says why.

#include "base/MessageSink.h"

namespace slidewell {

class MessageRelay final : public MessageSink {
public:
    explicit MessageRelay(MessageSink& to) : to_(to) {}
    void ShowMessage(const std::string& text) override
    {
        last_ = text;
        to_.ShowMessage(text);
    }
    bool AskYesNo(const std::string& text) override { return to_.AskYesNo(text); }
    const std::string& last() const { return last_; }

private:
    MessageSink& to_;
    std::string last_;
};

} // namespace slidewell
