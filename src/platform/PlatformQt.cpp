#include "platform/PlatformQt.h"

#include "common/Trace.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QSurfaceFormat>

#include <cmath>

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

QRect DialogUnitsToPixels(int x, int y, int width, int height)
{
    const auto across = [](int du) { return static_cast<int>(std::lround(du * 1.5)); };
    const auto down = [](int du) { return static_cast<int>(std::lround(du * 1.625)); };
    return QRect(across(x), down(y), across(width), down(height));
}

QFont DialogFont()
{
    // Windows measures a dialog font by the mean width of the 52 letters.
    static const QString letters =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    QFont font = QApplication::font();
    for (int pixels = 11; pixels > 7; --pixels) {
        font.setPixelSize(pixels);
        if (std::lround(QFontMetricsF(font).horizontalAdvance(letters) / letters.size()) <= 6)
            break;
    }
    return font;
}
