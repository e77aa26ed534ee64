#include "gui/dialog/AboutDlg.h"

#include "core/common/BuildInfo.h"
#include "draw/common/SingleByteText.h"
#include "gui/platform/PlatformQt.h"
#include "gui/res/ApplicationIcon.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>

CAboutDlg::CAboutDlg(QWidget* parent)
    : QDialog(parent),
      m_version(std::string("tylo Version ") + kTyloVersion),
      m_notice(std::string("Field model WMM2025; released ") + kReleaseDate)
{
    setWindowTitle(QStringLiteral("About tylo"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFont(DialogFont());
    setWindowIcon(ApplicationIcon());
    setFixedSize(DialogUnitsToPixels(0, 0, 235, 55).size());

    const QRect iconPlace = DialogUnitsToPixels(11, 17, 20, 20);
    auto* icon = new QLabel(this);
    icon->setPixmap(ApplicationIcon().pixmap(std::min(iconPlace.width(), iconPlace.height())));
    icon->setGeometry(iconPlace);

    const auto text = [this](const std::string& value, int x, int y) {
        auto* label = new QLabel(FromSingleByte(value), this);
        label->setTextFormat(Qt::PlainText);
        QRect place = DialogUnitsToPixels(x, y, 119, 8);
        // A font wider than the template's still shows the whole line.
        place.setWidth(std::max(place.width(), label->sizeHint().width()));
        label->setGeometry(place);
        return label;
    };
    m_versionLabel = text(m_version, 40, 10);
    m_noticeLabel = text(m_notice, 40, 25);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    ok->setGeometry(DialogUnitsToPixels(178, 7, 50, 14));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    m_ok = ok;
    ok->setFocus();
}

QWidget* CAboutDlg::GetDlgItem(int id) const
{
    switch (id) {
    case IDOK:
        return m_ok;
    case IDC_VERSION:
        return m_versionLabel;
    case IDC_NOTICE:
        return m_noticeLabel;
    default:
        return nullptr;
    }
}
