// Runs the widget tests with a real QApplication (under Xvfb; the offscreen
// platform cannot host the OpenGL view). QApplication sets the C library's
// locale from the environment, which CTest makes German.
#include "gui/platform/PlatformQt.h"

#include <QApplication>
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>

// The GL driver is loaded and unloaded behind Qt's back; once unloaded, the
// leak checker can no longer name it in its reports, and the suppressions
// (scripts/lsan.supp) that name the window system's libraries cannot match.
// Keep the driver loaded for the life of the process.
static void KeepGlDriverLoaded()
{
    for (const char* lib : {"libGLX_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
        dlopen(lib, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
}
#else
static void KeepGlDriverLoaded() {}
#endif

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    KeepGlDriverLoaded();
    SetDefaultGlSurfaceFormat();
    QApplication app(argc, argv);
    InstallTraceCategory();
    return RUN_ALL_TESTS();
}
