// The environment of the OpenGL view tests, set before Qt starts: the X
// platform on the display xvfb-run gives, Mesa's software renderer, no
// scaling, so that the same scene draws the same pixels run after run.
#pragma once

#include <QtGlobal>

#include <cstdio>

namespace zhtest {

// Sets that environment; false, with the reason on stderr, without an X
// display (the tests then fail rather than skip).
inline bool UseSoftwareGlOnX()
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("LIBGL_ALWAYS_SOFTWARE", "1");
    qputenv("GALLIUM_DRIVER", "llvmpipe");
    qputenv("QT_AUTO_SCREEN_SCALE_FACTOR", "0");
    qputenv("QT_SCALE_FACTOR", "1");
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "needs an X display: run under xvfb-run\n");
        return false;
    }
    return true;
}

}  // namespace zhtest
