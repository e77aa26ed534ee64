#include "gui/browser/BrowserWindow.h"

#include "core/platform/Platform.h"

#include <QFile>
#include <QTextBrowser>
#include <QUrl>

CBrowserWindow::CBrowserWindow(const std::string& programFolder) : m_programFolder(programFolder)
{
}

CBrowserWindow::~CBrowserWindow() = default;

bool CBrowserWindow::Create(QWidget* parent, const QRect& rect, int id)
{
    setParent(parent);
    setGeometry(rect);
    setProperty("controlId", id);
    QTextBrowser* control = CreateControl();
    if (!control)
        return false;
    m_control = control;
    m_control->setParent(this);
    m_control->setProperty("controlId", 103);
    // A local page that nobody sees: it follows no links.
    m_control->setOpenLinks(false);
    m_control->setOpenExternalLinks(false);
    const std::string page = m_programFolder + kPathSeparator + "a.htm";
    m_control->setSource(QUrl::fromLocalFile(QFile::decodeName(page.c_str())));
    m_control->setGeometry(0, 0, width(), height());
    show();
    return true;
}

QTextBrowser* CBrowserWindow::Control() const
{
    return m_control;
}

QTextBrowser* CBrowserWindow::CreateControl()
{
    return new QTextBrowser;
}

void CBrowserWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_control)
        m_control->setGeometry(0, 0, width(), height());
}
