#include "gui/dialog/UpDown.h"

#include "core/common/NumberText.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>
#include <cmath>

CUpDown::CUpDown(QWidget* parent)
    : QWidget(parent), m_up(new QToolButton(this)), m_down(new QToolButton(this))
{
    setFocusPolicy(Qt::NoFocus);
    for (QToolButton* button : {m_up, m_down}) {
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRepeat(true);
    }
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    connect(m_up, &QToolButton::clicked, this, [this] { Step(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { Step(-1); });
}

void CUpDown::SetBuddy(QLineEdit* edit)
{
    if (m_buddy)
        m_buddy->removeEventFilter(this);
    m_buddy = edit;
    if (!edit)
        return;
    edit->installEventFilter(this);
    const QRect box = edit->geometry();
    const int arrowsWidth = std::min(width(), box.width() / 2);
    edit->setGeometry(box.x(), box.y(), box.width() - arrowsWidth, box.height());
    setGeometry(box.x() + box.width() - arrowsWidth, box.y(), arrowsWidth, box.height());
}

void CUpDown::SetRange(int lower, int upper)
{
    m_lower = std::min(lower, upper);
    m_upper = std::max(lower, upper);
    m_position = std::clamp(m_position, m_lower, m_upper);
}

void CUpDown::Step(int delta)
{
    if (!m_buddy)
        return;
    const std::string current = m_buddy->text().toStdString();
    // The edit may hold a fraction or a value beyond the range: step from its
    // whole part, brought into the range.
    double value = 0;
    int position = m_position;
    if (ScanDouble(current, value) && std::isfinite(value))
        position = static_cast<int>(std::clamp(std::trunc(value), double(m_lower), double(m_upper)));
    const int next = std::clamp(position + delta, m_lower, m_upper);
    m_position = next;
    const std::string text = FormatC("%d", next);
    if (text != current)
        m_buddy->setText(QString::fromStdString(text));
}

bool CUpDown::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_buddy && event->type() == QEvent::KeyPress && isEnabled()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            Step(key == Qt::Key_Up ? 1 : -1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CUpDown::resizeEvent(QResizeEvent*)
{
    const int upHeight = height() / 2;
    m_up->setGeometry(0, 0, width(), upHeight);
    m_down->setGeometry(0, upHeight, width(), height() - upHeight);
}
