#include "draw/common/PictureFile.h"

#include "core/platform/Platform.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>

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

bool WritePictureFile(const QString& path, const QByteArray& bytes, QString& error)
{
    std::string why;
    if (ReplaceFile(QFile::encodeName(path).toStdString(), bytes.toStdString(), &why))
        return true;
    error = CannotWrite(path, QString::fromLocal8Bit(why.c_str()));
    return false;
}

bool SavePngFile(const QString& path, const QImage& image, QString& error)
{
    // Encoded in memory: the encoder never meets a failing disk (whose
    // errors it would print itself and then report without a reason).
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        error = CannotWrite(path, QStringLiteral("the picture could not be encoded"));
        return false;
    }
    buffer.close();
    return WritePictureFile(path, bytes, error);
}

bool SavePdfFile(const QString& path, const QPageLayout& layout, int resolution,
                 const std::function<void(QPainter&, QPdfWriter&)>& draw, QString& error)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageLayout(layout);
        writer.setResolution(resolution);
        writer.setCreator(QStringLiteral("Tylo"));
        QPainter painter;
        if (!painter.begin(&writer)) {
            error = CannotWrite(path, QStringLiteral("the PDF writer could not start"));
            return false;
        }
        draw(painter, writer);
        if (!painter.end()) {
            error = CannotWrite(path, QStringLiteral("the PDF writer could not finish"));
            return false;
        }
    }
    buffer.close();
    return WritePictureFile(path, bytes, error);
}
