// Preloaded into the slidewell program by the tests: its first write to
// standard error faults, which happens only after main has started.
#include <cstdarg>
#include <cstdio>

extern "C" {

[[gnu::noinline]] static void FaultOnStderr(FILE* stream)
{
    if (stream == stderr) {
        volatile int* volatile target = nullptr;
        *target = 1;
    }
}

int fputs(const char*, FILE* stream)
{
    FaultOnStderr(stream);
    return EOF;
}

size_t fwrite(const void*, size_t, size_t, FILE* stream)
{
    FaultOnStderr(stream);
    return 0;
}

int fprintf(FILE* stream, const char*, ...)
{
    FaultOnStderr(stream);
    return -1;
}

int vfprintf(FILE* stream, const char*, va_list)
{
    FaultOnStderr(stream);
    return -1;
}

// The fortified forms that optimised libraries call instead.
int __fprintf_chk(FILE* stream, int, const char*, ...)
{
    FaultOnStderr(stream);
    return -1;
}

int __vfprintf_chk(FILE* stream, int, const char*, va_list)
{
    FaultOnStderr(stream);
    return -1;
}

} // extern "C"
