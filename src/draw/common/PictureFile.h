#pragma once
// Pictures written to files: a PNG of an image, or a PDF drawn page by page.
// The picture is made whole in memory and written through the one
// write-whole-or-nothing path (FileReplacement, core/platform/Platform.h): the
// file at the path is replaced only when every byte arrived, and otherwise
// stays as it was, with nothing half-written left behind. A path that names
// a device, a FIFO, a folder or a symbolic link is refused, never written
// through. Every writer of a picture or a PDF file goes this way.

#include <QByteArray>
#include <QImage>
#include <QPageLayout>
#include <QString>

#include <functional>

class QPainter;
class QPdfWriter;

enum class PictureFileType { Png, Pdf, Unknown };

// By the file name's extension, without regard to case.
PictureFileType PictureFileTypeOf(const QString& path);

// error receives one sentence naming the file when the result is false:
// "cannot write map.pdf: File too large".
bool WritePictureFile(const QString& path, const QByteArray& bytes, QString& error);

bool SavePngFile(const QString& path, const QImage& image, QString& error);

// One page of the given layout at the given resolution (dots per inch); draw
// paints it with the writer's painter.
bool SavePdfFile(const QString& path, const QPageLayout& layout, int resolution,
                 const std::function<void(QPainter&, QPdfWriter&)>& draw, QString& error);
