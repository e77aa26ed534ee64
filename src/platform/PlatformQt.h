#pragma once
// The window system's services (clipboard, printing, the PDF manual, the
// trace category), in one place for the Qt layer.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcTrace)

// Routes the core's trace lines to the "tylo.trace" logging category (off by
// default; QT_LOGGING_RULES="tylo.trace=true" turns it on).
void InstallTraceCategory();

// Surface format for the 3-D view; must be set before the QApplication exists.
void SetDefaultGlSurfaceFormat();
