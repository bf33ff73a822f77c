#include "export/FontFaceLock.h"

#include <dlfcn.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <mutex>

// Poppler's cairo drawing opens and closes the faces of every document's
// fonts in one FreeType library for the whole process, and FreeType allows
// that from one thread at a time only: pages of different documents drawn
// side by side would corrupt the library's list of faces. Poppler offers no
// hook and FreeType no lock, so these four take the place of FreeType's own
// functions for the whole program and let one thread at a time through; the
// faces' glyphs are still drawn side by side.
//
// The libraries reach them only when the executable exports them: a
// program's symbols are not in its dynamic table unless asked for, so every
// program that draws is linked with FontFaceLock.list (--dynamic-list), and
// FontFaceLockInEffect() tells the drawing whether that worked.
namespace {

// Never destroyed: faces are also closed while the program exits.
std::recursive_mutex& FaceMutex()
{
    static auto* const mutex = new std::recursive_mutex;
    return *mutex;
}

template <class Function>
Function* FreeTypes(const char* name)
{
    static_assert(sizeof(Function*) == sizeof(void*));
    return reinterpret_cast<Function*>(::dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {

FT_Error FT_New_Face(FT_Library library, const char* path, FT_Long index, FT_Face* face)
{
    static auto* const real = FreeTypes<decltype(FT_New_Face)>("FT_New_Face");
    std::lock_guard lock(FaceMutex());
    return real(library, path, index, face);
}

FT_Error FT_New_Memory_Face(FT_Library library, const FT_Byte* bytes, FT_Long size, FT_Long index, FT_Face* face)
{
    static auto* const real = FreeTypes<decltype(FT_New_Memory_Face)>("FT_New_Memory_Face");
    std::lock_guard lock(FaceMutex());
    return real(library, bytes, size, index, face);
}

FT_Error FT_Open_Face(FT_Library library, const FT_Open_Args* args, FT_Long index, FT_Face* face)
{
    static auto* const real = FreeTypes<decltype(FT_Open_Face)>("FT_Open_Face");
    std::lock_guard lock(FaceMutex());
    return real(library, args, index, face);
}

FT_Error FT_Done_Face(FT_Face face)
{
    static auto* const real = FreeTypes<decltype(FT_Done_Face)>("FT_Done_Face");
    std::lock_guard lock(FaceMutex());
    return real(face);
}

} // extern "C"

namespace slidewell {

bool FontFaceLockInEffect()
{
    static const bool inEffect = [] {
        const std::pair<const char*, void*> ours[] = {
            {"FT_New_Face", reinterpret_cast<void*>(&FT_New_Face)},
            {"FT_New_Memory_Face", reinterpret_cast<void*>(&FT_New_Memory_Face)},
            {"FT_Open_Face", reinterpret_cast<void*>(&FT_Open_Face)},
            {"FT_Done_Face", reinterpret_cast<void*>(&FT_Done_Face)}};
        for (const auto& [name, own] : ours) {
            if (::dlsym(RTLD_DEFAULT, name) != own)
                return false;
        }
        return true;
    }();
    return inEffect;
}

} // namespace slidewell
