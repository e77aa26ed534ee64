#include "maps/PictureFile.h"

#include <QDir>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace {

QString CannotWrite(const QString& path, const QString& reason)
{
    return QStringLiteral("cannot write %1: %2").arg(QDir::toNativeSeparators(path), reason);
}

} // namespace

PictureFileType PictureFileTypeOf(const QString& path)
{
    if (path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        return PictureFileType::Png;
    if (path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        return PictureFileType::Pdf;
    return PictureFileType::Unknown;
}

bool SavePngFile(const QString& path, const QImage& image, QString& error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = CannotWrite(path, file.errorString());
        return false;
    }
    if (!image.save(&file, "PNG")) {
        error = CannotWrite(path, file.errorString());
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        error = CannotWrite(path, file.errorString());
        return false;
    }
    return true;
}

bool SavePdfFile(const QString& path, const QPageLayout& layout, int resolution,
                 const std::function<void(QPainter&, QPdfWriter&)>& draw, QString& error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = CannotWrite(path, file.errorString());
        return false;
    }
    {
        QPdfWriter writer(&file);
        writer.setPageLayout(layout);
        writer.setResolution(resolution);
        writer.setCreator(QStringLiteral("Tylo"));
        QPainter painter;
        if (!painter.begin(&writer)) {
            error = CannotWrite(path, QStringLiteral("the PDF writer could not start"));
            file.cancelWriting();
            return false;
        }
        draw(painter, writer);
        painter.end();
    }
    if (!file.commit()) {
        error = CannotWrite(path, file.errorString());
        return false;
    }
    return true;
}
