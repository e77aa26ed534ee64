#pragma once
// The Qt application that drawing text needs, on the offscreen platform.

#include <QGuiApplication>

namespace plantest {

// Made once; it lives as long as the process: Qt's own clean-up at exit
// expects it alive.
inline void NeedGuiApplication()
{
    if (QGuiApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "test_plan_diagram";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication* application = new QGuiApplication(argc, argv);
    (void)application;
}

} // namespace plantest
