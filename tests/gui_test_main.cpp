// Runs the widget tests with a real QApplication (under Xvfb; the offscreen
// platform cannot host the OpenGL view). QApplication sets the C library's
// locale from the environment, which CTest makes German.
#include "platform/PlatformQt.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    SetDefaultGlSurfaceFormat();
    QApplication app(argc, argv);
    InstallTraceCategory();
    return RUN_ALL_TESTS();
}
