#include "gui/dialog/TabControl.h"

#include <QPainter>
#include <QSignalBlocker>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>

CTabControl::CTabControl(QWidget* parent) : QWidget(parent), m_bar(new QTabBar(this))
{
    m_bar->setShape(QTabBar::RoundedSouth);
    m_bar->setFocusPolicy(Qt::NoFocus);
    m_bar->setExpanding(false);
    m_bar->setDrawBase(false);
    connect(m_bar, &QTabBar::currentChanged, this, &CTabControl::SelChange);
}

void CTabControl::InsertItem(int index, const QString& text)
{
    const QSignalBlocker blocker(m_bar);
    m_bar->insertTab(index, text);
    resizeEvent(nullptr);
}

int CTabControl::GetCurSel() const
{
    return m_bar->currentIndex();
}

void CTabControl::SetCurSel(int index)
{
    const QSignalBlocker blocker(m_bar);
    m_bar->setCurrentIndex(index);
}

void CTabControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(this);
    frame.shape = QTabBar::RoundedSouth;
    frame.rect = QRect(0, 0, width(), m_bar->y() + 2);
    frame.tabBarSize = m_bar->size();
    frame.tabBarRect = m_bar->geometry();
    style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &painter, this);
}

void CTabControl::resizeEvent(QResizeEvent*)
{
    const QSize hint = m_bar->sizeHint();
    const int barWidth = std::min(hint.width(), width() - 4);
    m_bar->setGeometry(2, height() - hint.height(), barWidth, hint.height());
}
