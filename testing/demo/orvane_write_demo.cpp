// orvane_write_demo <path>: writes the demo model (demo.zh3dm) that
// scripts/run.sh opens in zorhost. Exit code 0 written, 1 not written,
// 2 bad arguments.
#include <cstdio>
#include <string>

#include "testing/demo/OrvaneDemoModel.h"

int main(int argc, char** argv)
{
    if (argc != 2 || argv[1][0] == '\0') {
        std::fprintf(stderr, "usage: orvane_write_demo <path.zh3dm>\n");
        return 2;
    }
    std::string error;
    if (!orvane_demo::WriteDemoModel(argv[1], &error)) {
        std::fprintf(stderr, "orvane_write_demo: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    return 0;
}
