// orvane_write_demo [--post-on-floor | --strip-on-floor] <path>: writes a
// model that zorhost opens: the fillet model (post-on-floor.zh3dm, which
// scripts/run.sh opens) with --post-on-floor, a floor and a narrow strip no
// fillet ball can reach (strip-on-floor.zh3dm) with --strip-on-floor, else
// the demo model (demo.zh3dm). Exit code 0
// written, 1 not written, 2 bad arguments.
#include <cstdio>
#include <cstring>
#include <string>

#include "testing/demo/OrvaneDemoModel.h"

int main(int argc, char** argv)
{
    bool post_on_floor = false;
    bool strip_on_floor = false;
    int first = 1;
    if (argc > 1 && std::strcmp(argv[1], "--post-on-floor") == 0) {
        post_on_floor = true;
        first = 2;
    } else if (argc > 1 && std::strcmp(argv[1], "--strip-on-floor") == 0) {
        strip_on_floor = true;
        first = 2;
    }
    if (argc != first + 1 || argv[first][0] == '\0' || argv[first][0] == '-') {
        std::fprintf(stderr, "usage: orvane_write_demo [--post-on-floor | --strip-on-floor] <path.zh3dm>\n");
        return 2;
    }
    const char* path = argv[first];
    std::string error;
    const bool written = post_on_floor    ? orvane_demo::WritePostOnFloorModel(path, &error)
                         : strip_on_floor ? orvane_demo::WriteStripOnFloorModel(path, &error)
                                          : orvane_demo::WriteDemoModel(path, &error);
    if (!written) {
        std::fprintf(stderr, "orvane_write_demo: %s: %s\n", path, error.c_str());
        return 1;
    }
    return 0;
}
