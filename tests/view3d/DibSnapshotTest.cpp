// The snapshot's packed DIB, built from pictures without a window.
#include "gui/view3d/DibSnapshot.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

TEST(DibSnapshot, TrueColourCaptureIsBottomUp32BitWithoutColourTable)
{
    QImage device(5, 3, QImage::Format_RGB32);
    device.fill(qRgb(10, 20, 30));
    device.setPixel(0, 0, qRgb(200, 100, 50)); // top left
    device.setPixel(4, 2, qRgb(1, 2, 3));      // bottom right

    CDibSnapshot snap;
    EXPECT_TRUE(snap.IsEmpty());
    ASSERT_TRUE(snap.Capture(device, QRect(0, 0, 4, 3)));
    const DibHeader h = ReadDibHeader(snap.Dib().data());
    EXPECT_EQ(h.size, 40u);
    EXPECT_EQ(h.width, 4);
    EXPECT_EQ(h.height, 3);
    EXPECT_EQ(h.planes, 1);
    EXPECT_EQ(h.bitCount, 32);
    EXPECT_EQ(h.compression, 0u);
    EXPECT_EQ(h.sizeImage, 4u * 4 * 3);
    EXPECT_EQ(snap.Dib().size(), 40u + 48);
    EXPECT_EQ(snap.Bits(), snap.Dib().data() + 40);
    EXPECT_TRUE(snap.Palette().isEmpty());
    const unsigned char* topLeft = snap.Bits() + 2 * 16; // last row stored
    EXPECT_EQ(topLeft[0], 50);
    EXPECT_EQ(topLeft[1], 100);
    EXPECT_EQ(topLeft[2], 200);

    // A second capture replaces the first.
    ASSERT_TRUE(snap.Capture(device, QRect(0, 0, 5, 3)));
    EXPECT_EQ(ReadDibHeader(snap.Dib().data()).width, 5);
    const unsigned char* bottomRight = snap.Bits() + 4 * 4;
    EXPECT_EQ(bottomRight[2], 1);
    EXPECT_EQ(bottomRight[0], 3);
}

TEST(DibSnapshot, PaletteCaptureKeepsColourTableAndPadsRows)
{
    QImage device(5, 2, QImage::Format_Indexed8);
    device.setColorTable({qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 0, 255)});
    device.fill(1);
    device.setPixel(4, 0, 2);
    CDibSnapshot snap;
    ASSERT_TRUE(snap.Capture(device, device.rect()));
    const DibHeader h = ReadDibHeader(snap.Dib().data());
    EXPECT_EQ(h.bitCount, 8);
    EXPECT_EQ(h.sizeImage, 8u * 2); // rows of 5 padded to 8
    EXPECT_EQ(snap.Bits(), snap.Dib().data() + 40 + 4 * 256);
    EXPECT_EQ(snap.Palette().size(), 3);
    const unsigned char* table = snap.Dib().data() + 40;
    EXPECT_EQ(table[4 * 1 + 2], 255); // entry 1: red, stored blue, green, red
    EXPECT_EQ(table[4 * 2 + 0], 255);
    EXPECT_EQ(snap.Bits()[8 + 4], 2); // top row stored second

    QImage out(5, 2, QImage::Format_RGB32);
    QPainter p(&out);
    EXPECT_EQ(snap.Draw(p, out.rect(), out.rect()), 2);
    p.end();
    EXPECT_EQ(out.pixel(4, 0), qRgb(0, 0, 255));
    EXPECT_EQ(out.pixel(0, 1), qRgb(255, 0, 0));
}

TEST(DibSnapshot, EmptyAreaLeavesNoPicture)
{
    QImage device(4, 4, QImage::Format_RGB32);
    device.fill(Qt::white);
    CDibSnapshot snap;
    ASSERT_TRUE(snap.Capture(device, device.rect()));
    EXPECT_FALSE(snap.Capture(device, QRect(0, 0, 0, 4)));
    EXPECT_TRUE(snap.IsEmpty());
    QImage out(4, 4, QImage::Format_RGB32);
    QPainter p(&out);
    EXPECT_EQ(snap.Draw(p, out.rect(), out.rect()), 0);
}
