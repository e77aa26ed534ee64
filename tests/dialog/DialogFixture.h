#pragma once
// A main dialog opened for real (shown, under Xvfb), with its message boxes
// recorded instead of shown, the settings file in a folder of the test's own
// and the program folder beside the built programs.

#include "TestFiles.h"
#include "gui/app/TyloApp.h"
#include "gui/dialog/TyloDlg.h"
#include "gui/platform/PlatformQt.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

class DialogFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_temp.isValid());
        TheApp() = CTyloApp{};
        TheApp().programFolder = TYLO_BIN_DIR;
        TheApp().m_profilePath = TempPath("tylo.ini");
        SetMessageFunction([this](QWidget* parent, const QString& text, bool) {
            m_boxes << text;
            m_boxParentVisible << (parent && parent->isVisible());
        });
        // A print dialog no test answers is cancelled rather than left open.
        SetPrintDialogFunction([](QPrinter&, QWidget*) { return false; });
    }

    void TearDown() override
    {
        SetMessageFunction({});
        SetPrintDialogFunction({});
        TheApp().m_mainWnd = nullptr;
    }

    std::string TempPath(const char* name) const
    {
        return m_temp.filePath(QString::fromLatin1(name)).toStdString();
    }

    // Constructs the dialog on the application object's inputs, lets
    // prepare set them as the settings file would, initialises and shows it.
    // Each dialog starts from the construction values (and the model year the
    // test gave the application object), whatever an earlier one left.
    std::unique_ptr<CTyloDlg> Open(const std::function<void(CTyloDlg&)>& prepare = {})
    {
        SurveySettings fresh;
        fresh.modelYear = TheApp().m_settings.modelYear;
        TheApp().m_settings = fresh;
        auto dialog = std::make_unique<CTyloDlg>(TheApp().ForDialog());
        if (prepare)
            prepare(*dialog);
        TheApp().m_mainWnd = dialog.get();
        dialog->OnInitDialog();
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }

    static QLineEdit* Edit(const CTyloDlg& dialog, int id)
    {
        return qobject_cast<QLineEdit*>(dialog.GetDlgItem(id));
    }
    static QComboBox* Combo(const CTyloDlg& dialog, int id)
    {
        return qobject_cast<QComboBox*>(dialog.GetDlgItem(id));
    }
    // Replaces the edit's text by typing, as a user does.
    static void Type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }


    QTemporaryDir m_temp;
    QStringList m_boxes;
    QList<bool> m_boxParentVisible;
};
