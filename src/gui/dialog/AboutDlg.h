#pragma once
// The about box (template 100): the icon, the program's version and the
// field model's edition with the build date, and OK.

#include <QDialog>

#include <string>

class CAboutDlg : public QDialog
{
    Q_OBJECT
public:
    enum : int {
        IDOK = 1,
        IDC_VERSION = 1018,
        IDC_NOTICE = 1019,
    };

    explicit CAboutDlg(QWidget* parent = nullptr);

    // "tylo Version " and the project's version.
    std::string m_version;
    // "Field model WMM2025; released " and the release's date (YYYY-MM-DD).
    std::string m_notice;

    // The control with the given id of template 100, or nullptr.
    QWidget* GetDlgItem(int id) const;

private:
    QWidget* m_versionLabel = nullptr;
    QWidget* m_noticeLabel = nullptr;
    QWidget* m_ok = nullptr;
};
