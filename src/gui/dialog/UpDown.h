#pragma once
// An up-down control: two arrow buttons at the right edge of a buddy edit that
// step the edit's number as a whole number within a range, without wrapping.
// The Up and Down keys in the edit step it too. Every step that changes the
// number rewrites the edit's text, so the edit reports it as a change.

#include <QWidget>

class QLineEdit;
class QToolButton;

class CUpDown : public QWidget
{
    Q_OBJECT
public:
    explicit CUpDown(QWidget* parent = nullptr);

    // Attaches to edit: the pair keeps the edit's place, the edit giving up
    // the right-hand part of its width to the arrows.
    void SetBuddy(QLineEdit* edit);
    QLineEdit* Buddy() const { return m_buddy; }

    void SetRange(int lower, int upper);
    int Lower() const { return m_lower; }
    int Upper() const { return m_upper; }

    // One click of the up (delta 1) or down (delta -1) arrow.
    void Step(int delta);

    QToolButton* UpButton() const { return m_up; }
    QToolButton* DownButton() const { return m_down; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* m_up;
    QToolButton* m_down;
    QLineEdit* m_buddy = nullptr;
    int m_lower = 0;
    int m_upper = 100;
    int m_position = 0; // used while the edit holds no number
};
