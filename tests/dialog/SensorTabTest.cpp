// The "Sensor" tab through the real dialog and the real 3-D view: the status
// line names the renderer, input changes repaint the view, Copy... copies it.
#include "DialogFixture.h"
#include "gui/view3d/Mag3DView.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMimeData>
#include <QSignalSpy>
#include <QTabBar>

#include "gui/dialog/TabControl.h"

namespace {
const char kSensorHint[] = "Drag mouse to rotate, press Ctrl and drag to zoom.              OpenGL: ";

quint32 Le32(const QByteArray& bytes, int at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData() + at);
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<quint32>(p[3]) << 24;
}
} // namespace

class SensorTabTest : public DialogFixture
{
};

TEST_F(SensorTabTest, ShowsTheViewThatFollowsTheInputsAndCopiesIt)
{
    auto dialog = Open();
    CMag3DView* view = dialog->View();
    ASSERT_NE(view, nullptr);
    QSignalSpy frames(view, &QOpenGLWidget::frameSwapped);
    QTabBar* bar = dialog->TabControl()->TabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(3).center());
    ASSERT_TRUE(frames.wait(2000));

    const auto* status = qobject_cast<QLabel*>(dialog->GetDlgItem(CTyloDlg::IDC_STATUS));
    EXPECT_FALSE(view->VendorString().isEmpty());
    EXPECT_EQ(status->text(), QString::fromLatin1(kSensorHint) + view->VendorString());

    frames.clear();
    Type(Edit(*dialog, CTyloDlg::IDC_ROTATION), QStringLiteral("90"));
    EXPECT_TRUE(frames.wait(2000)) << "an input change repaints the view";

    QApplication::clipboard()->clear();
    QTest::mouseClick(dialog->GetDlgItem(CTyloDlg::IDC_COPY), Qt::LeftButton);
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    const QByteArray bmp = data->data(QStringLiteral("image/bmp"));
    ASSERT_GE(bmp.size(), 54);
    EXPECT_EQ(bmp.left(2), QByteArray("BM"));
    const int width = view->width() - view->width() % 4;
    EXPECT_EQ(static_cast<int>(Le32(bmp, 14 + 4)), width);
    EXPECT_EQ(static_cast<int>(Le32(bmp, 14 + 8)), view->height());
    EXPECT_EQ(bmp.size(), 14 + 40 + width * view->height() * 3);
}
