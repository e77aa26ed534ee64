#pragma once
// A tab control with its tabs along the bottom edge: a page area framed above
// a tab bar. The child windows of the pages are children of this widget.

#include <QWidget>

class QTabBar;

class CTabControl : public QWidget
{
    Q_OBJECT
public:
    explicit CTabControl(QWidget* parent = nullptr);

    void InsertItem(int index, const QString& text);
    int GetCurSel() const;
    // Selects a tab without a SelChange notification.
    void SetCurSel(int index);

    QTabBar* TabBar() const { return m_bar; }

signals:
    // The user selected another tab.
    void SelChange(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QTabBar* m_bar;
};
