// The hidden page and its HTML view.
#include "DialogFixture.h"

#include "gui/browser/BrowserWindow.h"

#include <QTextBrowser>

TEST_F(DialogFixture, HiddenPageLoadsTheShippedPageFromTheProgramFolder)
{
    auto dialog = Open();
    CBrowserWindow* page = dialog->Browser();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(dialog->GetDlgItem(CTyloDlg::IDC_BROWSER), page);
    EXPECT_TRUE(page->isHidden());
    EXPECT_EQ(page->parentWidget(), dialog->GetDlgItem(CTyloDlg::IDC_TAB));
    ASSERT_NE(page->Control(), nullptr);
    EXPECT_EQ(page->Control()->source(), QUrl::fromLocalFile(TYLO_BIN_DIR "/a.htm"));
    EXPECT_TRUE(page->Control()->toPlainText().contains("Tylo"));
    EXPECT_EQ(page->Control()->geometry(), QRect(QPoint(0, 0), page->size()));
}

namespace {
class PageWithoutView : public CBrowserWindow
{
public:
    using CBrowserWindow::CBrowserWindow;

protected:
    QTextBrowser* CreateControl() override { return nullptr; }
};
} // namespace

TEST(BrowserWindow, CreationFailsWhenTheViewCannotBeMade)
{
    QWidget parent;
    PageWithoutView page(TYLO_BIN_DIR);
    EXPECT_FALSE(page.Create(&parent, QRect(0, 0, 100, 80), CTyloDlg::IDC_BROWSER));
    EXPECT_EQ(page.Control(), nullptr);
}
