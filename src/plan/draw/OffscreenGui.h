#pragma once
// Qt's GUI layer for the picture commands: they need it for painting and
// fonts, but no display, and run on the offscreen platform unless the user
// chose another.

#include <functional>

// Makes a QGuiApplication for the life of run and returns run's result.
int RunWithGuiApplication(int argc, char** argv, const std::function<int()>& run);
