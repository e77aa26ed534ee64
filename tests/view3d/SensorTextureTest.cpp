// The compiled-in texture: its layout, its picture, and that the generator
// still makes exactly these bytes.
#include "gui/view3d/SensorTexture.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr int kW = 68, kH = 86;

QByteArray BuiltIn()
{
    const TextureBytes t = BuiltInSensorTexture();
    return QByteArray(reinterpret_cast<const char*>(t.data), static_cast<qsizetype>(t.size));
}

struct Px { int r, g, b, a; };

Px At(const QByteArray& bytes, int s, int t)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData()) + 8 + 4 * (t * kW + s);
    return {p[0], p[1], p[2], p[3]};
}

} // namespace

TEST(SensorTexture, LayoutIs68By86Rgba)
{
    const QByteArray bytes = BuiltIn();
    ASSERT_EQ(bytes.size(), 23400);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    EXPECT_EQ(p[0] | p[1] << 8 | p[2] << 16 | p[3] << 24, kW);
    EXPECT_EQ(p[4] | p[5] << 8 | p[6] << 16 | p[7] << 24, kH);
    for (int i = 0; i < kW * kH; ++i)
        ASSERT_EQ(p[8 + 4 * i + 3], 0) << "alpha of pixel " << i;
}

TEST(SensorTexture, PictureHasBandsFieldAndTwoWords)
{
    const QByteArray bytes = BuiltIn();
    ASSERT_EQ(bytes.size(), 23400);
    int black[2] = {0, 0};
    for (int t = 0; t < kH; ++t)
        for (int s = 0; s < kW; ++s) {
            const Px p = At(bytes, s, t);
            const bool band = t < 3 || t >= kH - 3;
            if (band) {
                ASSERT_TRUE(p.r == 128 && p.g == 128 && p.b == 0) << s << "," << t;
                continue;
            }
            const bool isBlack = p.r == 0 && p.g == 0 && p.b == 0;
            ASSERT_TRUE(isBlack || (p.r == 255 && p.g == 255 && p.b == 0)) << s << "," << t;
            if (isBlack)
                ++black[s < kW / 2 ? 0 : 1];
            // The word is printed twice side by side: both halves alike.
            const Px twin = At(bytes, (s + kW / 2) % kW, t);
            ASSERT_TRUE(p.r == twin.r && p.g == twin.g && p.b == twin.b) << s << "," << t;
        }
    // A word in letters, not a smudge: more than a few cells, well under half.
    EXPECT_GT(black[0], 200);
    EXPECT_LT(black[0], kW * kH / 4);
    // It runs along the body (t): it spans far more rows than columns.
    int tMin = kH, tMax = -1, sMin = kW, sMax = -1;
    for (int t = 0; t < kH; ++t)
        for (int s = 0; s < kW / 2; ++s)
            if (At(bytes, s, t).r == 0) {
                tMin = std::min(tMin, t), tMax = std::max(tMax, t);
                sMin = std::min(sMin, s), sMax = std::max(sMax, s);
            }
    EXPECT_GT(tMax - tMin, 3 * (sMax - sMin));
}

TEST(SensorTexture, GeneratorReproducesCompiledBytes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString out = dir.filePath(QStringLiteral("texture.raw"));
    QProcess gen;
    gen.start(QStringLiteral(TYLO_BIN_DIR "/tylo_gen_texture"), {out});
    ASSERT_TRUE(gen.waitForFinished(10000));
    ASSERT_EQ(gen.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(gen.exitCode(), 0) << gen.readAllStandardError().toStdString();
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll() == BuiltIn());
}
