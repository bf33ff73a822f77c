#pragma once
// A message sink that records every message and answers questions from a script.

#include "base/MessageSink.h"

#include <deque>
#include <string>
#include <vector>

namespace slidewell::test {

class RecordingMessages : public MessageSink {
public:
    void ShowMessage(const std::string& text) override { shown.push_back(text); }
    bool AskYesNo(const std::string& text) override
    {
        asked.push_back(text);
        if (answers.empty())
            return false;
        bool a = answers.front();
        answers.pop_front();
        return a;
    }

    std::vector<std::string> shown;
    std::vector<std::string> asked;
    std::deque<bool> answers;
};

} // namespace slidewell::test
