// The diagram page of the map window: painting, copying and printing. All
// three draw the same DiagramInputs with DrawDiagram (draw/report/DrawDiagram.h).

#include "gui/maps/MagneticMap.h"

#include "draw/common/SingleByteText.h"
#include "draw/report/DrawDiagram.h"
#include "gui/common/DialogServices.h"
#include "gui/platform/PlatformQt.h"

#include <QPainter>
#include <QPrinter>

#include <algorithm>

namespace {

// What the diagram shows now: the site shown and the field there as the
// page last computed them, the heading and the sensor as entered (tilt, not
// the polar angle), the page's signal and the window's look.
DiagramInputs DiagramInputsOf(const CMagneticMap& map)
{
    const SurveySettings& settings = map.Settings();
    DiagramSurvey survey;
    survey.longitude = map.m_longitude;
    survey.latitude = map.m_latitude;
    survey.heading = settings.heading;
    // A window on its own, with no inputs to read, shows no sensor angles.
    if (map.m_settings) {
        survey.tilt = settings.tilt;
        survey.rotation = settings.rotation;
        survey.sensorType = settings.sensorType;
    }
    const std::size_t count =
        std::min(map.m_signal.size(), static_cast<std::size_t>(std::max(map.m_signalCount, 0)));
    DiagramInputs in = DiagramOf(survey, map.m_siteField ? &*map.m_siteField : nullptr,
                                 {map.m_signal.begin(), map.m_signal.begin() + static_cast<long>(count)});
    in.planAxes = map.m_planAxes;
    in.look = map.m_look;
    in.degreeSign = map.m_degreeSign;
    const QRect client = map.contentsRect();
    if (client.height() > 0)
        in.sensorPictureAspect = static_cast<float>(client.width()) / static_cast<float>(client.height());
    return in;
}

// The diagram takes the map pictures' size; without a picture, the size
// they have.
QSize DiagramSize(const CMagneticMap& map)
{
    int width = kMapPictureWidth, height = kMapPictureHeight;
    map.GetPictureSize(width, height);
    return QSize(width, height);
}

} // namespace

void CMagneticMap::PaintDiagram(QPainter& painter)
{
    const QSize size = DiagramSize(*this);
    // Drawn whole into a picture and copied unscaled: the window shows
    // exactly what Copy puts on the clipboard. Its pixels are the picture's,
    // inside the window's frame, as the maps' are.
    painter.drawImage(contentsRect().topLeft(),
                      DiagramScreenImage(DiagramInputsOf(*this), size.width(), size.height()));
}

void CMagneticMap::OnCopy()
{
    const QSize size = DiagramSize(*this);
    switch (SetClipboardImage(DiagramScreenImage(DiagramInputsOf(*this), size.width(), size.height()))) {
    case ClipboardResult::Done:
        break;
    case ClipboardResult::CannotOpen:
        ShowMessage(this, "Cannot open the Clipboard");
        break;
    case ClipboardResult::CannotEmpty:
        ShowMessage(this, "Cannot empty the Clipboard");
        break;
    case ClipboardResult::CannotSet:
        ShowMessage(this, "Unable to set Clipboard data");
        break;
    }
}

void CMagneticMap::OnPrint()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("TYLO"));
    if (!RunPrintDialog(printer, this))
        return;

    // The printable area in the printer's pixels; the page's first 0.7 of
    // its width in height holds the diagram.
    CDialogServices* dialog = m_dialog;
    SensorPictureFunction sensorPicture;
    if (dialog)
        sensorPicture = [dialog](QPainter& p, const QRect& rect) {
            return dialog->DrawSensorSnapshot(p, rect);
        };
    const DiagramInputs inputs = DiagramInputsOf(*this);
    const bool printed = PrintDocument(printer, [&](QPainter& painter) {
        DrawDiagram(painter, printer.width(), printer.height(), true, inputs, sensorPicture);
    });
    // A print to a file that cannot be written whole, or a job the print
    // system refuses, must not pass for a printout.
    if (!printed) {
        const QString where = printer.outputFileName().isEmpty() ? printer.printerName()
                                                                  : printer.outputFileName();
        ShowMessage(this, ToSingleByte(QStringLiteral("Cannot print to %1.").arg(where)), true);
    }
}
