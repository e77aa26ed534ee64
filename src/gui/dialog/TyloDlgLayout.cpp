// Template 102 laid out: the controls made from dialog units, in tab order,
// and the texts fitted to the boxes they are shown in.

#include "gui/dialog/TyloDlgLayout.h"

#include "draw/common/SingleByteText.h"
#include "gui/dialog/TabControl.h"
#include "gui/dialog/TyloDlg.h"
#include "gui/dialog/UpDown.h"
#include "gui/platform/PlatformQt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace {

enum class Kind {
    DefaultButton,
    Button,
    SunkenText,
    Text,
    Tabs,
    Edit,
    ReadOnlyEdit,
    UpDown,
    Group,
    DropList,
    CheckBox
};

// Template 102, in tab order. Places and sizes in dialog units; items of the
// drop-down lists separated by '\n'.
struct ControlTemplate
{
    int id; // 0: a control the dialog never addresses
    Kind kind;
    const char* text;
    int x, y, width, height;
};

const ControlTemplate kTemplate[] = {
    {CTyloDlg::IDOK, Kind::DefaultButton, "SOLUTION", 230, 338, 78, 18},
    {CTyloDlg::IDC_HELP_TEXT, Kind::SunkenText, "", 7, 7, 193, 17},
    {CTyloDlg::IDC_NEXT, Kind::Button, "Next>>", 206, 8, 50, 14},
    {CTyloDlg::IDC_START_OVER, Kind::Button, "Start over...", 261, 8, 50, 14},
    {CTyloDlg::IDC_TAB, Kind::Tabs, "", 7, 28, 307, 214},
    {CTyloDlg::IDC_STATUS, Kind::SunkenText, "", 9, 216, 291, 11},
    {0, Kind::Text, "WMM Year used:", 210, 243, 56, 8},
    {CTyloDlg::IDC_MODEL_YEAR, Kind::ReadOnlyEdit, "", 270, 241, 40, 12},
    {0, Kind::Group, "Survey parameters (decimal degrees)", 7, 256, 133, 67},
    {0, Kind::Text, "Survey heading:", 27, 270, 52, 8},
    {CTyloDlg::IDC_HEADING, Kind::Edit, "", 87, 269, 40, 12},
    {CTyloDlg::IDC_HEADING_SPIN, Kind::UpDown, "", 117, 268, 10, 14},
    {0, Kind::Text, "Longitude:", 17, 289, 34, 8},
    {CTyloDlg::IDC_LONGITUDE, Kind::Edit, "", 59, 287, 40, 12},
    {CTyloDlg::IDC_EAST_WEST, Kind::DropList, "E\nW", 103, 287, 25, 42},
    {0, Kind::Text, "Latitude:", 23, 304, 28, 8},
    {CTyloDlg::IDC_LATITUDE, Kind::Edit, "", 59, 302, 40, 12},
    {CTyloDlg::IDC_NORTH_SOUTH, Kind::DropList, "N\nS", 103, 302, 25, 42},
    {0, Kind::Group, "Sensor orientaion (degrees):", 148, 256, 109, 67},
    {0, Kind::Text, "Type:", 171, 269, 19, 8},
    {CTyloDlg::IDC_SENSOR_TYPE, Kind::DropList, "Generic\nOrlan", 197, 267, 48, 37},
    {CTyloDlg::IDC_ROTATION_LABEL, Kind::Text, "Rotation:", 159, 289, 30, 8},
    {CTyloDlg::IDC_ROTATION, Kind::Edit, "", 197, 286, 48, 12},
    {CTyloDlg::IDC_ROTATION_SPIN, Kind::UpDown, "", 235, 287, 11, 14},
    {CTyloDlg::IDC_TILT_LABEL, Kind::Text, "Tilt angle:", 158, 306, 32, 8},
    {CTyloDlg::IDC_TILT, Kind::Edit, "", 197, 304, 48, 12},
    {CTyloDlg::IDC_TILT_SPIN, Kind::UpDown, "", 236, 303, 11, 14},
    {CTyloDlg::IDC_COPY, Kind::Button, "Copy...", 264, 262, 44, 14},
    {CTyloDlg::IDC_PRINT, Kind::Button, "Print...", 264, 279, 44, 14},
    {CTyloDlg::IDC_MANUAL, Kind::Button, "Manual...", 264, 296, 44, 14},
    {CTyloDlg::IDCANCEL, Kind::Button, "Close", 264, 313, 44, 14},
    {CTyloDlg::IDC_SIMPLIFY, Kind::CheckBox, "Simplify 3-D sensor motion  (check for low-end PCs)", 10,
     327, 177, 10},
};

constexpr int kDialogWidthDu = 321;
constexpr int kDialogHeightDu = 364;
// Height of a closed drop-down list: the height of an edit.
constexpr int kDropListHeightDu = 12;

} // namespace

void FitTextToBox(QLabel* label, const QFont& font, const std::string& details)
{
    QFont fitted = font;
    label->setFont(fitted);
    while (fitted.pixelSize() > 8 && label->heightForWidth(label->width()) > label->height()) {
        fitted.setPixelSize(fitted.pixelSize() - 1);
        label->setFont(fitted);
    }
    if (!details.empty())
        label->setToolTip(FromSingleByte(details));
    else
        label->setToolTip(label->heightForWidth(label->width()) > label->height() ? label->text() : QString());
}

void FitStatusLine(QLabel* label, const QFont& font)
{
    const int room = label->contentsRect().width() - 2 * label->margin();
    const QStringList lines = label->text().split(QLatin1Char('\n'));
    const auto widest = [&](const QFont& f) {
        const QFontMetrics metrics(f);
        int width = 0;
        for (const QString& line : lines)
            width = std::max(width, metrics.horizontalAdvance(line));
        return width;
    };
    QFont fitted = font;
    while (fitted.pixelSize() > 8 && widest(fitted) > room)
        fitted.setPixelSize(fitted.pixelSize() - 1);
    label->setFont(fitted);
    label->setToolTip(widest(fitted) > room ? label->text() : QString());
}

void CTyloDlg::CreateControls()
{
    setFont(DialogFont());
    setFixedSize(DialogUnitsToPixels(0, 0, kDialogWidthDu, kDialogHeightDu).size());

    QWidget* previousTabStop = nullptr;
    QLineEdit* previousEdit = nullptr;
    for (const ControlTemplate& t : kTemplate) {
        const QString text = QString::fromLatin1(t.text);
        QRect place = DialogUnitsToPixels(t.x, t.y, t.width, t.height);
        QWidget* control = nullptr;
        bool tabStop = false;
        switch (t.kind) {
        case Kind::DefaultButton:
        case Kind::Button: {
            auto* button = new QPushButton(text, this);
            button->setDefault(t.kind == Kind::DefaultButton);
            control = button;
            tabStop = true;
            break;
        }
        case Kind::SunkenText:
        case Kind::Text: {
            auto* label = new QLabel(text, this);
            label->setTextFormat(Qt::PlainText);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            if (t.kind == Kind::SunkenText) {
                label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
                // The text starts at the frame, as in a sunken static control.
                label->setIndent(0);
                label->setWordWrap(t.id != CTyloDlg::IDC_STATUS);
            } else {
                // Each label ends a few units before its edit or list: let a
                // font wider than the template's show the whole text there
                // rather than cut off its colon.
                place.setWidth(std::max(place.width(), label->sizeHint().width()));
            }
            control = label;
            break;
        }
        case Kind::Tabs:
            m_tab = new CTabControl(this);
            control = m_tab;
            break;
        case Kind::Edit:
        case Kind::ReadOnlyEdit:
            previousEdit = new QLineEdit(this);
            previousEdit->setReadOnly(t.kind == Kind::ReadOnlyEdit);
            control = previousEdit;
            tabStop = true;
            break;
        case Kind::UpDown: {
            auto* upDown = new CUpDown(this);
            upDown->setGeometry(place);
            upDown->SetBuddy(previousEdit);
            m_controls.insert(t.id, upDown);
            continue;
        }
        case Kind::Group:
            control = new QGroupBox(text, this);
            break;
        case Kind::DropList: {
            auto* combo = new QComboBox(this);
            combo->addItems(text.split(QLatin1Char('\n')));
            combo->setMaxVisibleItems(combo->count());
            place.setHeight(DialogUnitsToPixels(0, 0, 0, kDropListHeightDu).height());
            control = combo;
            tabStop = true;
            break;
        }
        case Kind::CheckBox:
            control = new QCheckBox(text, this);
            // Nothing lies to its right: let a wider font show the whole text.
            place.setWidth(std::max(place.width(), control->sizeHint().width()));
            tabStop = true;
            break;
        }
        control->setGeometry(place);
        if (tabStop) {
            control->setFocusPolicy(Qt::StrongFocus);
            if (previousTabStop)
                setTabOrder(previousTabStop, control);
            previousTabStop = control;
        } else {
            control->setFocusPolicy(Qt::NoFocus);
        }
        if (t.id)
            m_controls.insert(t.id, control);
    }
}
