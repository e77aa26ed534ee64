#pragma once
// The window system's services (clipboard, printing, the PDF manual, the
// trace category), in one place for the Qt layer.

#include <QLoggingCategory>

class QByteArray;
class QImage;

Q_DECLARE_LOGGING_CATEGORY(lcTrace)

// Routes the core's trace lines to the "tylo.trace" logging category (off by
// default; QT_LOGGING_RULES="tylo.trace=true" turns it on).
void InstallTraceCategory();

// Surface format for the 3-D view; must be set before the QApplication exists.
void SetDefaultGlSurfaceFormat();

// Puts a picture on the clipboard: as an image, and, when packedDib is not
// empty, also as "image/bmp" data holding a 14-byte BMP file header followed
// by the packed DIB (header, colour table, pixels) byte for byte. The
// clipboard keeps the data; nothing is reported when it cannot take it.
void SetClipboardDib(const QByteArray& packedDib, const QImage& image);
