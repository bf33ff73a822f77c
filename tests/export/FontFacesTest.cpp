// Poppler opens and closes font faces in one FreeType library shared by every
// document; the program's own FreeType functions, which let one thread at a
// time through, must be the ones the libraries reach.
#include "export/FontFaceLock.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

void InTheProgram() {}

TEST(FontFaces, OpeningAndClosingGoThroughTheProgram)
{
    Dl_info program{};
    ASSERT_NE(::dladdr(reinterpret_cast<void*>(&InTheProgram), &program), 0);
    for (const char* name : {"FT_New_Face", "FT_New_Memory_Face", "FT_Open_Face", "FT_Done_Face"}) {
        void* const found = ::dlsym(RTLD_DEFAULT, name);
        Dl_info where{};
        ASSERT_NE(found, nullptr) << name;
        ASSERT_NE(::dladdr(found, &where), 0) << name;
        EXPECT_EQ(where.dli_fbase, program.dli_fbase) << name << " comes from " << where.dli_fname;
    }
    // What the drawing asks before it draws documents side by side.
    EXPECT_TRUE(slidewell::FontFaceLockInEffect());
}

} // namespace
