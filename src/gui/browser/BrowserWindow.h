#pragma once
// The hidden page of the main dialog's tab control: it hosts an HTML view
// that loads "a.htm" from the program folder and is never shown. The dialog
// only needs the page to exist: the solution step tests for it.

#include <QPointer>
#include <QWidget>

#include <string>

class QTextBrowser;

class CBrowserWindow : public QWidget
{
    Q_OBJECT
public:
    explicit CBrowserWindow(const std::string& programFolder);
    ~CBrowserWindow() override;

    // Makes the page a child of parent at rect with the control id given and
    // creates its HTML view. False when the view cannot be made: the page is
    // then not created and the caller discards it.
    bool Create(QWidget* parent, const QRect& rect, int id);

    QTextBrowser* Control() const;

protected:
    // The HTML view; nullptr when it cannot be made.
    virtual QTextBrowser* CreateControl();

    void resizeEvent(QResizeEvent* event) override;

private:
    std::string m_programFolder;
    QPointer<QTextBrowser> m_control;
};
