#pragma once
// A captured picture of a window held as one packed device-independent bitmap
// (DIB): a 40-byte BITMAPINFOHEADER, the colour table (only for 8 bits per
// pixel and fewer) and the pixel rows, bottom row first, each padded to a
// multiple of 4 bytes. All integers little-endian.

#include <QList>
#include <QRgb>

#include <cstdint>
#include <vector>

class QImage;
class QPainter;
class QRect;

constexpr int kDibHeaderSize = 40;

struct DibHeader
{
    std::uint32_t size = kDibHeaderSize;
    std::int32_t width = 0;
    std::int32_t height = 0; // positive: bottom-up rows
    std::uint16_t planes = 1;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = 0; // BI_RGB
    std::uint32_t sizeImage = 0;
    std::int32_t xPelsPerMeter = 0;
    std::int32_t yPelsPerMeter = 0;
    std::uint32_t clrUsed = 0;
    std::uint32_t clrImportant = 0;
};

// Writes the header's 40 bytes at out / reads them from in.
void WriteDibHeader(const DibHeader& header, unsigned char* out);
DibHeader ReadDibHeader(const unsigned char* in);

// Bytes of one row of `width` pixels at `bitCount` bits, padded to 4 bytes.
std::uint32_t DibStride(std::int32_t width, int bitCount);

class CDibSnapshot
{
public:
    CDibSnapshot() = default;
    CDibSnapshot(const CDibSnapshot&) = delete;
    CDibSnapshot& operator=(const CDibSnapshot&) = delete;

    // Copies the area (starting at 0, 0) of what the window shows, `device`,
    // into a screen-compatible bitmap and stores it as the snapshot: 32 bits
    // per pixel, or 8 with a colour table when the device is a palette image,
    // whose palette is then kept. Returns whether a DIB was produced; a failed
    // capture leaves the snapshot empty.
    bool Capture(const QImage& device, const QRect& area);

    // Turns the bitmap into the stored DIB (BI_RGB): 8 bits per pixel with a
    // 256-entry colour table (`palette`, or the bitmap's own when it is empty)
    // for a palette image, else 32 bits per pixel. The previous picture is
    // freed first. Returns the start of the block, or null.
    const unsigned char* FromBitmap(const QImage& bitmap, const QList<QRgb>& palette);

    // Draws the source rectangle of the picture (top-down coordinates) onto
    // the destination: an unscaled copy when both have the same size, else
    // stretched by dropping or repeating pixels, never blended. Returns the
    // scan lines drawn: the picture's height for the copy, the source height
    // for a stretch, 0 when there is no picture or the painter is not active.
    int Draw(QPainter& painter, const QRect& dest, const QRect& source) const;

    bool IsEmpty() const { return m_header == nullptr; }
    // The packed DIB, empty when there is no picture.
    const std::vector<unsigned char>& Dib() const { return m_dib; }
    const unsigned char* Bits() const { return m_bits; }
    const QList<QRgb>& Palette() const { return m_palette; }

private:
    void Clear();

    std::vector<unsigned char> m_dib;         // the packed DIB
    const unsigned char* m_header = nullptr;  // start of the block
    const unsigned char* m_bits = nullptr;    // first pixel byte
    QList<QRgb> m_palette;                    // empty unless taken from a palette image
};
