// The map window's diagram page: what it paints, what Copy puts on the
// clipboard, what Print sends to the printer (a PDF through the replaceable
// print dialog), and that tylo-plan draws the same pixels; then the dialog's
// Copy... and Print... buttons on "Active Zones".
#include "core/field/Field.h"
#include "core/solutions/Sensor.h"
#include "dialog/DialogFixture.h"
#include "gui/common/DialogServices.h"
#include "gui/dialog/TabControl.h"
#include "gui/maps/MagneticMap.h"
#include "gui/platform/PlatformQt.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTabBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

constexpr double kYear = 2027.5;

// The dialog as the map window sees it: a sensor picture that is one
// magenta rectangle.
class FakeDialog : public CDialogServices
{
public:
    // The map reads the sensor from the inputs, never from here.
    void GetSensorOrientation(int, double& angle, double& rotation, double& heading, int& type) const override
    {
        ADD_FAILURE() << "the map asked the dialog for the sensor";
        angle = rotation = heading = 0;
        type = 0;
    }
    void SetSiteFromMap(double, double, double) override {}
    void SetStatusText(const std::string&) override {}
    int DrawSensorSnapshot(QPainter& painter, const QRect& rect) override
    {
        snapshotRects.push_back(rect);
        painter.fillRect(rect, Qt::magenta);
        return rect.height();
    }
    int DrawType() const override { return 0; }

    std::vector<QRect> snapshotRects;
};

// The picture inside the window's frame, painted as the window paints its
// diagram page.
QImage WindowPicture(CMagneticMap& map)
{
    QImage canvas(map.size(), QImage::Format_RGB32);
    canvas.fill(Qt::gray);
    {
        QPainter painter(&canvas);
        map.PaintDiagram(painter);
    }
    return canvas.copy(map.contentsRect());
}

// Pages of a PDF rendered to PNG at the given resolution; null when no
// renderer is installed.
QImage RenderPdf(const QString& pdf, int dpi)
{
    const QString renderer = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (renderer.isEmpty())
        return {};
    QProcess p;
    p.start(renderer, {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                       QStringLiteral("-singlefile"), pdf, pdf + QStringLiteral(".page")});
    if (!p.waitForFinished(20000) || p.exitCode() != 0)
        return {};
    return QImage(pdf + QStringLiteral(".page.png"));
}

int PdfPages(const QString& pdf)
{
    QFile f(pdf);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = f.readAll();
    return static_cast<int>(bytes.count("/Type /Page\n") + bytes.count("/Type /Page ") +
                            bytes.count("/Type /Page/") + bytes.count("/Type /Page>"));
}

class DiagramWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_temp.isValid());
        SetMessageFunction([this](QWidget*, const QString& text, bool warning) {
            m_messages << text;
            m_warnings << warning;
        });
        m_map.m_dialog = &m_dialog;
        // A fixed sensor at a fixed site, the field of kYear.
        m_settings.longitude = 3.5;
        m_settings.west = 1;
        m_settings.latitude = 51.25;
        m_settings.heading = 45;
        m_settings.tilt = 20;
        m_settings.rotation = 30;
        m_settings.sensorType = kGenericSensor;
        m_settings.modelYear = kYear;
        m_map.m_settings = &m_settings;
        m_map.resize(kMapPictureWidth + 2, kMapPictureHeight + 2);
        // On the diagram page the site's change computes the signal, as
        // the window does it.
        m_map.m_mode = CMagneticMap::ActiveZones;
        m_map.InputsChanged();
        ASSERT_EQ(m_map.m_mode, CMagneticMap::ActiveZones);
    }

    void TearDown() override
    {
        SetMessageFunction({});
        SetPrintDialogFunction({});
    }

    QString TempPath(const char* name) const { return m_temp.filePath(QString::fromLatin1(name)); }

    // Prints through the window's Print, the print dialog answered by
    // choosing a PDF file.
    void PrintTo(const QString& pdf)
    {
        SetPrintDialogFunction([this, pdf](QPrinter& printer, QWidget*) {
            m_docName = printer.docName();
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            printer.setPageSize(QPageSize(QPageSize::A4));
            printer.setPageOrientation(QPageLayout::Portrait);
            return true;
        });
        m_map.OnPrint();
    }

    QTemporaryDir m_temp;
    FakeDialog m_dialog;
    SurveySettings m_settings;
    CMagneticMap m_map;
    QStringList m_messages;
    QList<bool> m_warnings;
    QString m_docName;
};

} // namespace

TEST_F(DiagramWindow, CopyPutsTheWindowsPictureOnTheClipboard)
{
    const QImage shown = WindowPicture(m_map);
    ASSERT_EQ(shown.size(), QSize(436, 284));
    QGuiApplication::clipboard()->clear();
    m_map.OnCopy();
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(QLatin1Char('\n')).toStdString();
    const QImage copied = QGuiApplication::clipboard()->image();
    ASSERT_EQ(copied.size(), QSize(436, 284));
    EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32), shown);
    EXPECT_TRUE(m_dialog.snapshotRects.empty()) << "the screen form has no sensor picture";
    // The green zones and the text column are there.
    EXPECT_GT(shown.pixelColor(152, 142 - 40).green(), 200);
}

TEST_F(DiagramWindow, PrintDrawsThePrinterFormWithTheSensorPictureOnOnePage)
{
    const QString pdf = TempPath("printed.pdf");
    PrintTo(pdf);
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(m_docName, QStringLiteral("TYLO"));
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(PdfPages(pdf), 1);

    // The picture sits in the diagram's bottom-right corner: the right third
    // of the printable width, with the window's aspect, on the band's bottom.
    ASSERT_EQ(m_dialog.snapshotRects.size(), 1u);
    const QRect at = m_dialog.snapshotRects.front();
    QPrinter probe(QPrinter::HighResolution);
    probe.setOutputFormat(QPrinter::PdfFormat);
    probe.setPageSize(QPageSize(QPageSize::A4));
    const int width = probe.width(), band = static_cast<int>(width * 0.7);
    EXPECT_EQ(at.left(), 2 * width / 3);
    EXPECT_EQ(at.right(), width - 1);
    EXPECT_EQ(at.bottom(), band - 1);
    EXPECT_NEAR(static_cast<double>(at.width()) / at.height(), 436.0 / 284.0, 0.01);

    const QImage page = RenderPdf(pdf, 30);
    if (page.isNull())
        GTEST_SKIP() << "no PDF renderer (pdftoppm) to look at the page";
    // Magenta in the corner of the diagram's band, the rest of the page white.
    const int pageBand = static_cast<int>(page.height() * 0.55);
    int magenta = 0, below = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            const bool isMagenta = c.red() > 200 && c.blue() > 200 && c.green() < 80;
            magenta += isMagenta ? 1 : 0;
            if (y > pageBand)
                below += c.lightness() < 250 ? 1 : 0;
        }
    EXPECT_GT(magenta, 100);
    EXPECT_EQ(below, 0) << "the diagram takes only the top of a portrait page";
}

TEST_F(DiagramWindow, CancelledPrintPrintsNothingAndSaysNothing)
{
    SetPrintDialogFunction([](QPrinter&, QWidget*) { return false; });
    m_map.OnPrint();
    EXPECT_TRUE(m_messages.isEmpty());
    EXPECT_TRUE(m_dialog.snapshotRects.empty());
}

TEST_F(DiagramWindow, PrintThatCannotStartSaysWhere)
{
    const QString pdf = TempPath("no-such-folder/printed.pdf");
    PrintTo(pdf);
    EXPECT_FALSE(QFile::exists(pdf));
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_EQ(m_messages.front(), QStringLiteral("Cannot print to %1.").arg(pdf));
    EXPECT_TRUE(m_warnings.front());
}

// A print to a PDF file that cannot be written whole says so and leaves
// what was there: an earlier file past the file-size limit (which the print
// engine does not report), a link (neither written through nor replaced),
// a device node.
TEST_F(DiagramWindow, PrintThatCannotBeWrittenWholeSaysSoAndLeavesWhatWasThere)
{
    const QByteArray earlier("an earlier printout");
    const struct {
        const char* what;
        const char* name;
    } cases[] = {{"past the file-size limit", "limited.pdf"},
                 {"a link to a file", "link.pdf"},
                 {"a device", "device.pdf"}};
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QString::fromLatin1(c.name));
        const QString linked = dir.filePath(QStringLiteral("linked.pdf"));
        const std::string what = c.what;
        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        if (what == "a device") {
            if (mknod(pdf.toLocal8Bit().constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
                continue; // not allowed here (no root): nothing to try
        } else {
            QFile file(what == "a link to a file" ? linked : pdf);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(earlier);
            file.close();
            if (what == "a link to a file") {
                ASSERT_TRUE(QFile::link(linked, pdf));
            }
        }
        m_messages.clear();
        if (what == "past the file-size limit") {
            // The whole printout here is about 17 KB.
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit = saved;
            limit.rlim_cur = 8000;
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
        }
        PrintTo(pdf);
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, SIG_DFL);

        ASSERT_EQ(m_messages.size(), 1) << c.what;
        EXPECT_EQ(m_messages.front(), QStringLiteral("Cannot print to %1.").arg(pdf)) << c.what;
        EXPECT_TRUE(m_warnings.front()) << c.what;
        const QFileInfo info(pdf);
        if (what == "a device") {
            EXPECT_FALSE(info.isFile()) << c.what;
        } else if (what == "a link to a file") {
            EXPECT_TRUE(info.isSymLink()) << c.what;
            QFile file(linked);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), earlier) << c.what;
        } else {
            QFile file(pdf);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), earlier) << c.what;
        }
        // Nothing half-written left beside it.
        QStringList expected{QString::fromLatin1(c.name)};
        if (what == "a link to a file")
            expected << QStringLiteral("linked.pdf");
        expected.sort();
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                 QDir::NoDotAndDotDot,
                                             QDir::Name),
                  expected)
            << c.what;
    }
}

// The check that stands in for the print engine's missing write errors: a
// printed PDF is whole, and every cut or gap in it is seen.
TEST_F(DiagramWindow, APrintedPdfIsWholeAndEveryDamageToItIsSeen)
{
    const QString pdf = TempPath("whole.pdf");
    PrintTo(pdf);
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::string whole = file.readAll().toStdString();
    ASSERT_GT(whole.size(), 10000u) << whole.size();
    EXPECT_TRUE(PdfFileComplete(whole));
    const std::size_t n = whole.size();
    const struct {
        const char* what;
        std::string bytes;
    } damaged[] = {
        {"empty", ""},
        {"cut in half", whole.substr(0, n / 2)},
        {"its end cut off", whole.substr(0, n - 8)},
        {"its table cut off", whole.substr(0, whole.rfind("\nxref")) + "\n" + whole.substr(whole.rfind("startxref"))},
        {"4 KiB missing at the start", whole.substr(0, 600) + whole.substr(600 + 4096)},
        {"4 KiB missing in the middle", whole.substr(0, n / 2) + whole.substr(n / 2 + 4096)},
        {"a block written twice", whole.substr(0, n / 3 + 4096) + whole.substr(n / 3)},
        {"no header", whole.substr(8)},
    };
    for (const auto& d : damaged)
        EXPECT_FALSE(PdfFileComplete(d.bytes)) << d.what;
}

TEST_F(DiagramWindow, TyloPlanDrawsTheSamePixels)
{
    const QString png = TempPath("diagram.png");
    QProcess plan;
    plan.start(QStringLiteral(TYLO_BIN_DIR "/tylo-plan"),
               {QStringLiteral("diagram"), QStringLiteral("--lon"), QStringLiteral("-3.5"),
                QStringLiteral("--lat"), QStringLiteral("51.25"), QStringLiteral("--heading"),
                QStringLiteral("45"), QStringLiteral("--sensor"), QStringLiteral("Generic"),
                QStringLiteral("--tilt"), QStringLiteral("20"), QStringLiteral("--rotation"),
                QStringLiteral("30"), QStringLiteral("--year"), QString::number(kYear),
                QStringLiteral("--model"), QStringLiteral(TYLO_BIN_DIR "/WMM.COF"),
                QStringLiteral("--out"), png});
    ASSERT_TRUE(plan.waitForFinished(20000));
    ASSERT_EQ(plan.exitCode(), 0) << plan.readAllStandardError().toStdString();
    const QImage drawn(png);
    ASSERT_FALSE(drawn.isNull());
    EXPECT_EQ(drawn.convertToFormat(QImage::Format_RGB32), WindowPicture(m_map));
}

TEST_F(DiagramWindow, WithoutAMapPictureTheDiagramKeepsThePicturesSize)
{
    m_map.m_mapPicture = QImage();
    EXPECT_EQ(WindowPicture(m_map).size(), QSize(436, 284));
    int width = 0, height = 0;
    EXPECT_EQ(m_map.GetPictureSize(width, height), 0);
}

// The whole way from the dialog's buttons on "Active Zones", with the real
// 3-D view, never shown before the print.
using ActiveZonesButtons = DialogFixture;

TEST_F(ActiveZonesButtons, CopyAndPrintReachTheDiagram)
{
    auto dialog = Open();
    QTabBar* bar = dialog->TabControl()->TabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(4).center());
    ASSERT_EQ(dialog->Map()->m_mode, CMagneticMap::ActiveZones);

    QGuiApplication::clipboard()->clear();
    QTest::mouseClick(dialog->GetDlgItem(CTyloDlg::IDC_COPY), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(436, 284));

    const QString pdf = m_temp.filePath(QStringLiteral("buttons.pdf"));
    SetPrintDialogFunction([&](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(QPageLayout::Landscape);
        return true;
    });
    QTest::mouseClick(dialog->GetDlgItem(CTyloDlg::IDC_PRINT), Qt::LeftButton);
    EXPECT_TRUE(m_boxes.isEmpty()) << m_boxes.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(QFile::exists(pdf));

    const QImage page = RenderPdf(pdf, 30);
    if (page.isNull())
        GTEST_SKIP() << "no PDF renderer (pdftoppm) to look at the page";
    // A landscape page: the ring follows the page's height, and the 3-D
    // view's picture (grey background, not white) fills the bottom-right
    // corner of the page.
    ASSERT_GT(page.width(), page.height());
    int coloured = 0;
    for (int y = page.height() * 3 / 4; y < page.height() * 9 / 10; ++y)
        for (int x = page.width() * 3 / 4; x < page.width() * 9 / 10; ++x)
            coloured += page.pixelColor(x, y).lightness() < 245 ? 1 : 0;
    EXPECT_GT(coloured, 50) << "the sensor picture in the corner";
}
