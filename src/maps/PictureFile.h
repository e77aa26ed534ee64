#pragma once
// Pictures written to files: a PNG of an image, or a PDF drawn page by page.
// Either the whole file is written or the file at the path stays as it was:
// nothing half-written is left behind.

#include <QImage>
#include <QPageLayout>
#include <QString>

#include <functional>

class QPainter;
class QPdfWriter;

enum class PictureFileType { Png, Pdf, Unknown };

// By the file name's extension, without regard to case.
PictureFileType PictureFileTypeOf(const QString& path);

// error receives one sentence naming the file when the result is false.
bool SavePngFile(const QString& path, const QImage& image, QString& error);

// One page of the given layout at the given resolution (dots per inch); draw
// paints it with the writer's painter.
bool SavePdfFile(const QString& path, const QPageLayout& layout, int resolution,
                 const std::function<void(QPainter&, QPdfWriter&)>& draw, QString& error);
