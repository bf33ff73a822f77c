#pragma once
// Character ids of one movie, handed out in the order the characters are
// defined: no id is typed by hand, and none is given twice.

#include "swf/Tags.h"

namespace slidewell::swf {

class CharacterIds {
public:
    // The next free id, from 1; throws SwfRangeError past the 16-bit field.
    int Next()
    {
        if (last_ >= 0xFFFF)
            throw SwfRangeError("more characters than a movie can hold");
        return ++last_;
    }
    // The last id handed out, 0 before the first.
    int Last() const { return last_; }

private:
    int last_ = 0;
};

} // namespace slidewell::swf
