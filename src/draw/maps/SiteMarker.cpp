#include "draw/maps/SiteMarker.h"

#include <cmath>

QImage DrawSiteMarker()
{
    constexpr int kSize = 48, kAxis = 24;
    const QRgb white = qRgb(255, 255, 255), cyan = qRgb(0, 255, 255), darkCyan = qRgb(0, 128, 128);
    // The arrow's pixels, drawn without smoothing: white must stay pure
    // white to be the transparent colour, and the arrow pure cyan.
    bool shape[kSize][kSize] = {};
    for (int row = 0; row <= 6; ++row) // the head
        for (int c = kAxis - row / 2; c <= kAxis + row / 2; ++c)
            shape[row][c] = true;
    for (int row = 19; row <= 28; ++row) { // the triangle over the centre
        const int half = static_cast<int>(std::lround((row - 19) * 8.0 / 9.0));
        for (int c = kAxis - half; c <= kAxis + half; ++c)
            shape[row][c] = true;
    }
    QImage marker(kSize, kSize, QImage::Format_RGB888);
    marker.fill(white);
    const auto in = [&](int r, int c) {
        return r >= 0 && r < kSize && c >= 0 && c < kSize && shape[r][c];
    };
    for (int r = 0; r < kSize; ++r)
        for (int c = 0; c < kSize; ++c)
            if (shape[r][c]) {
                // Edges dark so the arrow shows on pale ground as on dark.
                const bool edge = !in(r - 1, c) || !in(r + 1, c) || !in(r, c - 1) || !in(r, c + 1);
                marker.setPixel(c, r, edge ? darkCyan : cyan);
            }
    for (int row = 7; row <= 18; ++row) // the shaft
        marker.setPixel(kAxis, row, darkCyan);
    return marker;
}
