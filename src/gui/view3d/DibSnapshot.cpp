#include "gui/view3d/DibSnapshot.h"

#include <QImage>
#include <QPainter>
#include <QRect>

#include <cstring>

namespace {

void Put16(unsigned char* p, std::uint16_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

void Put32(unsigned char* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

std::uint16_t Get16(const unsigned char* p)
{
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

std::uint32_t Get32(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint32_t ColourCount(int bitCount)
{
    return bitCount <= 8 ? 1u << bitCount : 0u;
}

} // namespace

void WriteDibHeader(const DibHeader& h, unsigned char* out)
{
    Put32(out + 0, h.size);
    Put32(out + 4, static_cast<std::uint32_t>(h.width));
    Put32(out + 8, static_cast<std::uint32_t>(h.height));
    Put16(out + 12, h.planes);
    Put16(out + 14, h.bitCount);
    Put32(out + 16, h.compression);
    Put32(out + 20, h.sizeImage);
    Put32(out + 24, static_cast<std::uint32_t>(h.xPelsPerMeter));
    Put32(out + 28, static_cast<std::uint32_t>(h.yPelsPerMeter));
    Put32(out + 32, h.clrUsed);
    Put32(out + 36, h.clrImportant);
}

DibHeader ReadDibHeader(const unsigned char* in)
{
    DibHeader h;
    h.size = Get32(in + 0);
    h.width = static_cast<std::int32_t>(Get32(in + 4));
    h.height = static_cast<std::int32_t>(Get32(in + 8));
    h.planes = Get16(in + 12);
    h.bitCount = Get16(in + 14);
    h.compression = Get32(in + 16);
    h.sizeImage = Get32(in + 20);
    h.xPelsPerMeter = static_cast<std::int32_t>(Get32(in + 24));
    h.yPelsPerMeter = static_cast<std::int32_t>(Get32(in + 28));
    h.clrUsed = Get32(in + 32);
    h.clrImportant = Get32(in + 36);
    return h;
}

std::uint32_t DibStride(std::int32_t width, int bitCount)
{
    return ((static_cast<std::uint32_t>(width) * static_cast<std::uint32_t>(bitCount) + 31u) & ~31u) / 8u;
}

void CDibSnapshot::Clear()
{
    m_dib.clear();
    m_dib.shrink_to_fit();
    m_header = nullptr;
    m_bits = nullptr;
}

bool CDibSnapshot::Capture(const QImage& device, const QRect& area)
{
    const int w = area.width();
    const int h = area.height();
    QImage bitmap;
    if (w > 0 && h > 0) {
        if (device.format() == QImage::Format_Indexed8) {
            bitmap = device.copy(0, 0, w, h);
            m_palette = device.colorTable();
        } else {
            bitmap = device.copy(0, 0, w, h).convertToFormat(QImage::Format_RGB32);
        }
    }
    return FromBitmap(bitmap, m_palette) != nullptr;
}

const unsigned char* CDibSnapshot::FromBitmap(const QImage& bitmap, const QList<QRgb>& palette)
{
    Clear();
    if (bitmap.isNull())
        return nullptr;

    const bool indexed = bitmap.format() == QImage::Format_Indexed8;
    const QImage source = indexed ? bitmap : bitmap.convertToFormat(QImage::Format_RGB32);

    DibHeader header;
    header.width = source.width();
    header.height = source.height();
    header.bitCount = indexed ? 8 : 32;
    const std::uint32_t colours = ColourCount(header.bitCount);
    const std::uint32_t stride = DibStride(header.width, header.bitCount);
    header.sizeImage = stride * static_cast<std::uint32_t>(header.height);

    const std::size_t tableOffset = kDibHeaderSize;
    const std::size_t bitsOffset = tableOffset + 4u * colours;
    m_dib.assign(bitsOffset + header.sizeImage, 0);
    WriteDibHeader(header, m_dib.data());

    if (indexed) {
        const QList<QRgb>& table = palette.isEmpty() ? source.colorTable() : palette;
        for (qsizetype i = 0; i < table.size() && i < static_cast<qsizetype>(colours); ++i) {
            unsigned char* q = m_dib.data() + tableOffset + 4 * i;
            q[0] = static_cast<unsigned char>(qBlue(table[i]));
            q[1] = static_cast<unsigned char>(qGreen(table[i]));
            q[2] = static_cast<unsigned char>(qRed(table[i]));
        }
    }

    unsigned char* bits = m_dib.data() + bitsOffset;
    for (int y = 0; y < header.height; ++y) {
        const uchar* line = source.constScanLine(header.height - 1 - y);
        unsigned char* row = bits + static_cast<std::size_t>(y) * stride;
        if (indexed) {
            std::memcpy(row, line, static_cast<std::size_t>(header.width));
        } else {
            const auto* px = reinterpret_cast<const QRgb*>(line);
            for (int x = 0; x < header.width; ++x) {
                row[4 * x + 0] = static_cast<unsigned char>(qBlue(px[x]));
                row[4 * x + 1] = static_cast<unsigned char>(qGreen(px[x]));
                row[4 * x + 2] = static_cast<unsigned char>(qRed(px[x]));
            }
        }
    }

    m_header = m_dib.data();
    m_bits = bits;
    return m_header;
}

int CDibSnapshot::Draw(QPainter& painter, const QRect& dest, const QRect& source) const
{
    if (!m_header || !painter.isActive())
        return 0;

    const DibHeader header = ReadDibHeader(m_header);
    const std::uint32_t stride = DibStride(header.width, header.bitCount);
    QImage picture;
    if (header.bitCount == 8) {
        picture = QImage(m_bits, header.width, header.height, static_cast<qsizetype>(stride),
                         QImage::Format_Indexed8);
        QList<QRgb> table;
        for (std::uint32_t i = 0; i < 256; ++i) {
            const unsigned char* q = m_header + kDibHeaderSize + 4 * i;
            table.append(qRgb(q[2], q[1], q[0]));
        }
        picture.setColorTable(table);
    } else {
        picture = QImage(m_bits, header.width, header.height, static_cast<qsizetype>(stride),
                         QImage::Format_RGB32);
    }
    picture = picture.mirrored(); // bottom-up rows to top-down; also a deep copy

    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    int lines;
    if (dest.width() == source.width() && dest.height() == source.height()) {
        painter.drawImage(dest.topLeft(), picture, source);
        lines = header.height;
    } else {
        painter.drawImage(dest, picture, source);
        lines = source.height();
    }
    painter.restore();
    return lines;
}
