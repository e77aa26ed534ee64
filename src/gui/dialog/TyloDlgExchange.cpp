// The dialog's data exchange: its controls read into the inputs (the one
// copy, m_settings), and the inputs written into the controls.

#include "gui/dialog/TyloDlg.h"

#include "core/common/InputLimits.h"
#include "core/common/NumberText.h"
#include "draw/common/SingleByteText.h"
#include "gui/dialog/TyloDlgLayout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

#include <cmath>
#include <string>

namespace {

// The number at the start of an edit's text, as "%lf" reads it, with two
// exceptions. A comma between two digits is the decimal point: under a
// German locale a user naturally types "48,15", and reading it as 48 would
// put the site 17 km off without a word (the dialog itself always writes
// "."). And a value that is not finite ("nan", "inf", "1e999") counts as no
// number: it would hide the sensor in the 3-D view and reach the settings
// file; so does one beyond limit (an angle beyond a whole turn, "1e300",
// would garble the diagram and the settings file). value is untouched when
// there is no number.
bool ReadEditNumber(std::string text, double& value, double limit = HUGE_VAL)
{
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        if (text[i] == ',' && digit(text[i - 1]) && digit(text[i + 1])) {
            text[i] = '.';
            break;
        }
    }
    double v = 0;
    if (!ScanDouble(text, v) || !std::isfinite(v) || !WithinLimit(v, limit))
        return false;
    value = v;
    return true;
}

int ComboIndex(int value, const QComboBox* combo)
{
    return value >= 0 && value < combo->count() ? value : -1;
}

} // namespace

void CTyloDlg::FormatNumberTexts()
{
    m_longitudeText = FormatC("%.2lf", m_settings.longitude);
    m_latitudeText = FormatC("%.2lf", m_settings.latitude);
    m_headingText = FormatC("%lg", m_settings.heading);
    m_rotationText = FormatC("%lg", m_settings.rotation);
    m_tiltText = FormatC("%lg", m_settings.tilt);
}

void CTyloDlg::ParseNumberTexts()
{
    // A text that does not begin with a number leaves its value as it was.
    ReadEditNumber(m_longitudeText, m_settings.longitude);
    ReadEditNumber(m_latitudeText, m_settings.latitude);
    ReadEditNumber(m_headingText, m_settings.heading, kAngleLimit);
    ReadEditNumber(m_rotationText, m_settings.rotation, kAngleLimit);
    ReadEditNumber(m_tiltText, m_settings.tilt, kAngleLimit);
}

void CTyloDlg::DoDataExchange(bool saveAndValidate)
{
    auto* status = static_cast<QLabel*>(GetDlgItem(IDC_STATUS));
    auto* northSouth = static_cast<QComboBox*>(GetDlgItem(IDC_NORTH_SOUTH));
    auto* eastWest = static_cast<QComboBox*>(GetDlgItem(IDC_EAST_WEST));
    auto* modelYear = static_cast<QLineEdit*>(GetDlgItem(IDC_MODEL_YEAR));
    auto* tiltLabel = static_cast<QLabel*>(GetDlgItem(IDC_TILT_LABEL));
    auto* rotationLabel = static_cast<QLabel*>(GetDlgItem(IDC_ROTATION_LABEL));
    auto* type = static_cast<QComboBox*>(GetDlgItem(IDC_SENSOR_TYPE));
    auto* simplify = static_cast<QCheckBox*>(GetDlgItem(IDC_SIMPLIFY));
    auto* help = static_cast<QLabel*>(GetDlgItem(IDC_HELP_TEXT));
    const std::pair<int, std::string*> numbers[] = {
        {IDC_TILT, &m_tiltText},         {IDC_HEADING, &m_headingText},
        {IDC_LATITUDE, &m_latitudeText}, {IDC_LONGITUDE, &m_longitudeText},
        {IDC_ROTATION, &m_rotationText},
    };

    if (saveAndValidate) {
        m_statusText = ToSingleByte(status->text());
        m_settings.south = northSouth->currentIndex();
        m_settings.west = eastWest->currentIndex();
        m_settings.modelYearText = ToSingleByte(modelYear->text());
        m_tiltLabel = ToSingleByte(tiltLabel->text());
        m_rotationLabel = ToSingleByte(rotationLabel->text());
        m_settings.sensorType = type->currentIndex();
        m_settings.drawType = simplify->isChecked() ? 1 : 0;
        m_helpText = ToSingleByte(help->text());
        for (const auto& [id, text] : numbers)
            *text = ToSingleByte(static_cast<QLineEdit*>(GetDlgItem(id))->text());
    } else {
        // What the dialog writes into its controls is no change of the inputs.
        const auto write = [](QWidget* control, const auto& apply) {
            const QSignalBlocker blocker(control);
            apply();
        };
        write(status, [&] { status->setText(FromSingleByte(m_statusText)); });
        FitStatusLine(status, font());
        write(northSouth, [&] { northSouth->setCurrentIndex(ComboIndex(m_settings.south, northSouth)); });
        write(eastWest, [&] { eastWest->setCurrentIndex(ComboIndex(m_settings.west, eastWest)); });
        write(modelYear, [&] { modelYear->setText(FromSingleByte(m_settings.modelYearText)); });
        write(tiltLabel, [&] { tiltLabel->setText(FromSingleByte(m_tiltLabel)); });
        write(rotationLabel, [&] { rotationLabel->setText(FromSingleByte(m_rotationLabel)); });
        write(type, [&] { type->setCurrentIndex(ComboIndex(m_settings.sensorType, type)); });
        write(simplify, [&] { simplify->setChecked(m_settings.drawType != 0); });
        write(help, [&] { help->setText(FromSingleByte(m_helpText)); });
        FitTextToBox(help, font(), m_helpDetails);
        for (const auto& [id, text] : numbers) {
            auto* numberEdit = static_cast<QLineEdit*>(GetDlgItem(id));
            write(numberEdit, [&] { numberEdit->setText(FromSingleByte(*text)); });
        }
    }
    ParseNumberTexts();
}

void CTyloDlg::ReadInputs()
{
    DoDataExchange(true);
}

void CTyloDlg::ShowInputs()
{
    FormatNumberTexts();
    DoDataExchange(false);
}

void CTyloDlg::UpdateSensorControls()
{
    m_rotationLabel = "Rotation:";
    m_tiltLabel = "Tilt angle:";
    const int sensorType = m_settings.sensorType;
    if (sensorType == 0 || sensorType == 1) {
        for (int id : {IDC_ROTATION_LABEL, IDC_ROTATION, IDC_ROTATION_SPIN})
            GetDlgItem(id)->show();
        // The one-axis sensor has no tilt to set.
        for (int id : {IDC_TILT_LABEL, IDC_TILT_SPIN, IDC_TILT})
            GetDlgItem(id)->setVisible(sensorType == 0);
    }
    ShowInputs();
}
