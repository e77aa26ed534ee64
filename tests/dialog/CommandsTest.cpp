// The dialog's commands: Manual... with a stand-in PDF viewer registered as
// the desktop's default, the about box from F1 and the context menu, the
// window icon, and Copy... of a 3-D view that was never shown.
#include "DialogFixture.h"

#include "core/common/BuildInfo.h"
#include "gui/dialog/AboutDlg.h"
#include "gui/dialog/TabControl.h"
#include "gui/maps/MagneticMap.h"
#include "gui/platform/DesktopEntry.h"
#include "gui/platform/PlatformQt.h"
#include "gui/view3d/Mag3DView.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>

#include <cstdlib>
#include <map>

namespace {

const char kManualFailed[] = "Failed to start Acrobat Reader. Please check:\n\t1. Acrobat Reader is "
                             "installed.\n\t2. File tylo.pdf exists.";

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// A desktop of the test's own: the XDG folders point into the temporary
// folder, with a stand-in viewer (a script that writes its arguments to a
// file, one a line) as the desktop entry "tylo-test-viewer.desktop".
class ManualTest : public DialogFixture
{
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        const QString root = m_temp.path();
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DATA_DIRS",
                                 "XDG_CONFIG_DIRS", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION"}) {
            if (const char* value = std::getenv(name))
                m_saved[name] = value;
        }
        setenv("XDG_DATA_HOME", qPrintable(root + "/data"), 1);
        setenv("XDG_CONFIG_HOME", qPrintable(root + "/config"), 1);
        setenv("XDG_DATA_DIRS", qPrintable(root + "/no-data"), 1);
        setenv("XDG_CONFIG_DIRS", qPrintable(root + "/no-config"), 1);
        // The generic lookup of xdg-mime, not a desktop's own tool.
        unsetenv("XDG_CURRENT_DESKTOP");
        unsetenv("DESKTOP_SESSION");

        m_viewer = root + "/viewer bin/view.sh";
        m_arguments = root + "/arguments";
        // The viewer stays while the test's folder is there: a viewer that
        // was started is still running when the test looks for it.
        WriteFile(m_viewer, "#!/bin/sh\nexec </dev/null >/dev/null 2>&1\nprintf '%s\\n' \"$@\" > \"" +
                                m_arguments.toUtf8() + ".part\" && mv \"" + m_arguments.toUtf8() + ".part\" \"" +
                                m_arguments.toUtf8() + "\"\nwhile [ -e \"" + root.toUtf8() +
                                "\" ]; do sleep 0.2; done\n");
        QFile::setPermissions(m_viewer, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // A folder with a blank, so any splitting of the command shows.
        m_programFolder = root + "/Program Files/tylo";
        QDir().mkpath(m_programFolder);
    }

    void TearDown() override
    {
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DATA_DIRS",
                                 "XDG_CONFIG_DIRS", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION"}) {
            const auto saved = m_saved.find(name);
            if (saved == m_saved.end())
                unsetenv(name);
            else
                setenv(name, saved->second.c_str(), 1);
        }
        DialogFixture::TearDown();
    }

    // The dialog loads its tables from the built programs' folder; the
    // manual comes from a folder of the test's own.
    std::unique_ptr<CTyloDlg> OpenWithProgramFolder(const std::string& folder)
    {
        auto dialog = Open();
        dialog->m_programFolder = folder;
        return dialog;
    }

    void RegisterViewer()
    {
        WriteFile(m_temp.path() + "/data/applications/tylo-test-viewer.desktop",
                  "[Desktop Entry]\nType=Application\nName=Stand-in viewer\nExec=\"" +
                      m_viewer.toUtf8() + "\" --page 1 %f\nMimeType=application/pdf;\n");
        WriteFile(m_temp.path() + "/config/mimeapps.list",
                  "[Default Applications]\napplication/pdf=tylo-test-viewer.desktop\n");
    }

    void PutManual() { WriteFile(m_programFolder + "/tylo.pdf", "%PDF-1.4\n%%EOF\n"); }

    void ClickManual(CTyloDlg& dialog)
    {
        QTest::mouseClick(dialog.GetDlgItem(CTyloDlg::IDC_MANUAL), Qt::LeftButton);
    }

    // What the viewer was started with, one argument a line; empty when it
    // has not been started within the time given.
    QString ViewerArguments(int waitMs)
    {
        QFile file(m_arguments);
        for (int waited = 0; !file.exists() && waited < waitMs; waited += 20)
            QTest::qWait(20);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Whether the stand-in viewer runs now. The viewer is started detached,
    // and the start returns only once the viewer's program has been
    // executed, so a viewer that Manual... started is running by the time
    // the click returns: no waiting needed to know that none was.
    bool ViewerRunning() const
    {
        const QByteArray viewer = m_viewer.toUtf8();
        for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            QFile cmdline(QStringLiteral("/proc/") + pid + QStringLiteral("/cmdline"));
            if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().split('\0').contains(viewer))
                return true;
        }
        return false;
    }

    std::map<std::string, std::string> m_saved;
    QString m_viewer, m_arguments, m_programFolder;
};

} // namespace

TEST_F(ManualTest, StartsTheDefaultPdfViewerWithTheManual)
{
    RegisterViewer();
    PutManual();
    auto dialog = OpenWithProgramFolder(m_programFolder.toStdString());
    ClickManual(*dialog);
    EXPECT_TRUE(ViewerRunning());
    EXPECT_EQ(ViewerArguments(5000), "--page\n1\n" + m_programFolder + "/tylo.pdf\n");
    EXPECT_TRUE(m_boxes.isEmpty()) << m_boxes.join('|').toStdString();
}

TEST_F(ManualTest, EveryFailureShowsTheOneMessage)
{
    const struct {
        const char* what;
        bool viewer, manual;
        std::string programFolder;
    } cases[] = {
        {"no tylo.pdf, though a viewer is set", true, false, {}},
        {"no viewer set", false, true, {}},
        {"no program folder", true, true, "-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.viewer) {
            RegisterViewer();
        } else {
            // Neither named the default nor offering itself for PDF files.
            QFile::remove(m_temp.path() + "/config/mimeapps.list");
            QFile::remove(m_temp.path() + "/data/applications/tylo-test-viewer.desktop");
        }
        if (c.manual)
            PutManual();
        else
            QFile::remove(m_programFolder + "/tylo.pdf");
        QFile::remove(m_arguments);
        auto dialog =
            OpenWithProgramFolder(c.programFolder == "-" ? std::string() : m_programFolder.toStdString());
        m_boxes.clear();
        ClickManual(*dialog);
        EXPECT_EQ(m_boxes, QStringList({kManualFailed}));
        EXPECT_FALSE(ViewerRunning());
    }
}

TEST(DesktopExec, ExpandsTheEntrysCommandForOneFile)
{
    const QString file = QStringLiteral("/opt/my manuals/tylo.pdf");
    const struct {
        const char* exec;
        QStringList command; // empty: refused
    } cases[] = {
        {"evince %U", {"evince", file}},
        {"okular %u", {"okular", file}},
        {"xpdf", {"xpdf", file}}, // no file code: the file goes last
        {"viewer --file=%f --title %c", {"viewer", "--file=" + file, "--title", "My Viewer"}},
        {"viewer %i %F", {"viewer", "--icon", "my-icon", file}},
        {"viewer %k %d %D %n %N %v %m %f", {"viewer", "/apps/v.desktop", file}},
        {"viewer 100%% %f", {"viewer", "100%", file}},
        {"\"/opt/My Viewer/bin/view\" %f", {"/opt/My Viewer/bin/view", file}},
        {"sh -c \"echo \\\\\"%f\\\\\" \\\\$HOME\"", {"sh", "-c", "echo \"%f\" $HOME", file}},
        {"viewer\\s--quiet %f", {"viewer", "--quiet", file}},
        {"\"unterminated %f", {}},
        {"", {}},
        {"%c", {}}, // nothing left to run
    };
    for (const auto& c : cases) {
        DesktopEntry entry;
        entry.path = QStringLiteral("/apps/v.desktop");
        entry.exec = QString::fromLatin1(c.exec);
        entry.icon = QStringLiteral("my-icon");
        entry.name = QStringLiteral("My Viewer");
        if (std::string(c.exec) == "%c")
            entry.name.clear();
        QStringList command;
        EXPECT_EQ(ExpandDesktopExec(entry, file, command), !c.command.isEmpty()) << c.exec;
        EXPECT_EQ(command, c.command) << c.exec;
    }
}

using CommandsTest = DialogFixture;

TEST_F(CommandsTest, AboutBoxFromF1AndTheContextMenu)
{
    auto dialog = Open();
    EXPECT_FALSE(dialog->windowIcon().isNull());
    EXPECT_TRUE(dialog->windowIcon().availableSizes().contains(QSize(128, 128)));

    int shown = 0;
    const auto checkAndClose = [&] {
        auto* about = qobject_cast<CAboutDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(about, nullptr);
        ++shown;
        EXPECT_EQ(about->windowTitle(), "About tylo");
        EXPECT_EQ(qobject_cast<QLabel*>(about->GetDlgItem(CAboutDlg::IDC_VERSION))->text(),
                  "tylo Version 1.0");
        const QString notice = qobject_cast<QLabel*>(about->GetDlgItem(CAboutDlg::IDC_NOTICE))->text();
        EXPECT_EQ(notice, QString("Field model WMM2025; released ") + kReleaseDate);
        bool hasIcon = false;
        for (const QLabel* label : about->findChildren<QLabel*>())
            hasIcon = hasIcon || !label->pixmap().isNull();
        EXPECT_TRUE(hasIcon);
        QTest::mouseClick(about->GetDlgItem(CAboutDlg::IDOK), Qt::LeftButton);
    };

    // Shortcuts work in the active window.
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    QTimer::singleShot(0, checkAndClose);
    QTest::keyClick(Edit(*dialog, CTyloDlg::IDC_HEADING), Qt::Key_F1);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(dialog->isVisible()) << "OK closes only the about box";

    // A right click on the dialog's own surface offers the about item, the
    // mounting sheet and the opening of a plan.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->actions().size(), 3);
        EXPECT_EQ(menu->actions().first()->text(), "&About tylo...");
        EXPECT_EQ(menu->actions().at(1)->text(), "Mounting &sheet...");
        EXPECT_EQ(menu->actions().at(2)->text(), "&Open survey plan...");
        QTimer::singleShot(0, checkAndClose);
        menu->actions().first()->trigger();
        menu->close();
    });
    const QPoint free(dialog->width() - 5, 5);
    QContextMenuEvent event(QContextMenuEvent::Mouse, free, dialog->mapToGlobal(free));
    QApplication::sendEvent(dialog.get(), &event);
    EXPECT_EQ(shown, 2);
}

// The sheet of the inputs as they stand, through the print dialog: a PDF
// file chosen there holds the angles as entered, and a file that cannot be
// written is said so, with nothing left behind.
TEST_F(CommandsTest, MountingSheetPrintsTheCurrentInputs)
{
    auto dialog = Open();
    Combo(*dialog, CTyloDlg::IDC_SENSOR_TYPE)->setCurrentIndex(0);
    Type(Edit(*dialog, CTyloDlg::IDC_HEADING), "30");
    Type(Edit(*dialog, CTyloDlg::IDC_TILT), "20");
    Type(Edit(*dialog, CTyloDlg::IDC_ROTATION), "-10");
    QAction* sheet = nullptr;
    for (QAction* action : dialog->actions())
        if (action->text() == "Mounting &sheet...")
            sheet = action;
    ASSERT_NE(sheet, nullptr);

    for (const char* name : {"sheet.pdf", "no-such-folder/sheet.pdf"}) {
        const QString pdf = QString::fromStdString(TempPath(name));
        SetPrintDialogFunction([&](QPrinter& printer, QWidget*) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
        m_boxes.clear();
        sheet->trigger();
        if (std::string(name) == "sheet.pdf") {
            EXPECT_TRUE(m_boxes.isEmpty()) << m_boxes.join('\n').toStdString();
            ASSERT_TRUE(QFile::exists(pdf));
            QProcess text;
            text.start("pdftotext", {"-layout", pdf, "-"});
            if (!text.waitForFinished(20000) || text.exitCode() != 0)
                GTEST_SKIP() << "no pdftotext to read the sheet";
            const QString words = QString::fromUtf8(text.readAllStandardOutput());
            for (const char* expected : {"Mounting sheet", "Generic sensor", "+20.0\u00b0", "-10.0\u00b0", "30.00\u00b0"})
                EXPECT_TRUE(words.contains(QString::fromUtf8(expected))) << expected << "\n" << words.toStdString();
        } else {
            EXPECT_FALSE(QFile::exists(pdf));
            ASSERT_EQ(m_boxes.size(), 1);
            EXPECT_EQ(m_boxes.front(), QStringLiteral("Cannot print to %1.").arg(pdf));
        }
    }
}

TEST_F(CommandsTest, CopyAfterStartOverCopiesTheSensorTheViewNeverShowed)
{
    auto dialog = Open();
    QTabBar* bar = dialog->TabControl()->TabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(4).center());
    QTest::mouseClick(dialog->GetDlgItem(CTyloDlg::IDC_START_OVER), Qt::LeftButton);
    ASSERT_EQ(bar->currentIndex(), 0);
    ASSERT_FALSE(dialog->View()->isValid()) << "the view has never drawn";

    QApplication::clipboard()->clear();
    QTest::mouseClick(dialog->GetDlgItem(CTyloDlg::IDC_COPY), Qt::LeftButton);
    EXPECT_FALSE(dialog->View()->isVisible());
    EXPECT_TRUE(dialog->Map()->isVisible());

    const QImage image = QApplication::clipboard()->image();
    ASSERT_FALSE(image.isNull());
    const CMag3DView* view = dialog->View();
    EXPECT_EQ(image.size(), QSize(view->width() - view->width() % 4, view->height()));
    // The sensor: its yellow body (some 1200 pixels of this view) in a white
    // scene.
    int yellow = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            yellow += c.red() > 150 && c.green() > 150 && c.blue() < 90;
        }
    EXPECT_GT(yellow, 400);
}
