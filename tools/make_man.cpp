// Writes the manual pages slidewell.1 and Quillant.1 into a folder.
#include "cli/ManPage.h"

#include <cstdio>
#include <fstream>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: slidewell_man FOLDER VERSION\n");
        return 2;
    }
    const std::string folder = argv[1];
    std::ofstream(folder + "/slidewell.1") << slidewell::cli::CommandLineManPage(argv[2]);
    std::ofstream(folder + "/Quillant.1") << slidewell::cli::DesktopManPage(argv[2]);
    return 0;
}
