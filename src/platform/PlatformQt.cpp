#include "platform/PlatformQt.h"

#include "common/Trace.h"

#include <QSurfaceFormat>

Q_LOGGING_CATEGORY(lcTrace, "tylo.trace", QtWarningMsg)

namespace {
void TraceToCategory(const char* line)
{
    QByteArray text(line);
    if (text.endsWith('\n'))
        text.chop(1);
    qCDebug(lcTrace).noquote() << QString::fromLatin1(text);
}
} // namespace

void InstallTraceCategory()
{
    // Formatting every trace line costs time on each mouse move; only pay it
    // when the category is on.
    SetTraceSink(lcTrace().isDebugEnabled() ? TraceToCategory : nullptr);
}

void SetDefaultGlSurfaceFormat()
{
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setVersion(2, 1);
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    format.setSamples(0);
    QSurfaceFormat::setDefaultFormat(format);
}
