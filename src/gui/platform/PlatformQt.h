#pragma once
// The window system's services (clipboard, printing, the PDF manual, the
// trace category), in one place for the Qt layer.

#include <QFont>
#include <QLoggingCategory>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>
#include <string>

class QByteArray;
class QImage;
class QPainter;
class QPrinter;
class QWidget;

Q_DECLARE_LOGGING_CATEGORY(lcTrace)

// Routes the core's trace lines to the "tylo.trace" logging category (off by
// default; QT_LOGGING_RULES="tylo.trace=true" turns it on).
void InstallTraceCategory();

// Surface format for the 3-D view; must be set before the QApplication exists.
void SetDefaultGlSurfaceFormat();

// The user manual: "tylo.pdf" in programFolder, opened in the desktop's PDF
// viewer. The viewer is the default application for application/pdf as
// `xdg-mime query default` names it; its desktop entry's Exec line gives the
// program and its arguments, which are started directly (no shell), with the
// manual's path for the file. False, with nothing started, when the folder
// is empty, the manual is not there, no viewer is set or found, or the
// viewer cannot be started.
bool OpenManual(const std::string& programFolder);

// Dialog templates are laid out in dialog units of the 8-point dialog font at
// 96 dpi: 1 unit is 1.5 pixels across and 1.625 pixels down, rounded as
// Windows rounds them.
QRect DialogUnitsToPixels(int x, int y, int width, int height);

// The system's GUI font at the largest size, up to 8 points at 96 dpi, whose
// average character is no wider than the dialog font's (6 pixels), so that
// the texts fit the controls laid out in dialog units.
QFont DialogFont();
// Puts a picture on the clipboard: as an image, and, when packedDib is not
// empty, also as "image/bmp" data holding a 14-byte BMP file header followed
// by the packed DIB (header, colour table, pixels) byte for byte. The
// clipboard keeps the data; nothing is reported when it cannot take it.
void SetClipboardDib(const QByteArray& packedDib, const QImage& image);

// Puts a picture on the clipboard as an image. The window system tells which
// step failed where it can: X11 and Wayland have no clipboard to open or to
// empty, only an owner to become, so there only CannotSet is seen (the
// picture could not be made, or another client kept the clipboard).
enum class ClipboardResult { Done, CannotOpen, CannotEmpty, CannotSet };
ClipboardResult SetClipboardImage(const QImage& image);

// A modal box with the text and an OK button, no icon (warning false) or the
// warning icon; single-byte text. Tests replace the box through
// SetMessageFunction; an empty function restores it.
using MessageFunction = std::function<void(QWidget* parent, const QString& text, bool warning)>;
void SetMessageFunction(MessageFunction function);
void ShowMessage(QWidget* parent, const std::string& text, bool warning = false);

// Asks for the printer and its settings: true when the user chose to print.
// The real dialog offers all pages only, no selection, the page set-up and
// Qt's print to file, which on Linux is the "Print to File (PDF)" printer:
// without it a machine with no print queue could not print at all. Tests
// replace it through SetPrintDialogFunction (to print into a PDF file, say);
// an empty function restores the real dialog.
using PrintDialogFunction = std::function<bool(QPrinter& printer, QWidget* parent)>;
void SetPrintDialogFunction(PrintDialogFunction function);
bool RunPrintDialog(QPrinter& printer, QWidget* parent);

// Asks for a survey plan file to open: its path, or nothing when the user
// cancelled. The real dialog starts in the home folder (the program runs in
// its own) and offers the GIS files the plan reader opens first. Tests
// replace it through SetOpenFileFunction; an empty function restores it.
using OpenFileFunction = std::function<std::optional<std::string>(QWidget* parent)>;
void SetOpenFileFunction(OpenFileFunction function);
std::optional<std::string> ChoosePlanFile(QWidget* parent);

// Prints one document on the printer the print dialog set up: draw paints it
// with a painter begun on the printer. True only when the whole document
// reached the printer or the file. Printing to a PDF file goes through the
// write-whole-or-nothing path (FileReplacement, core/platform/Platform.h): the
// print engine writes a new file beside the chosen one, which replaces it
// only when the engine finished and the file reads back as a whole PDF (the
// engine itself does not report a failed write); otherwise the chosen file
// stays as it was. A file name that names a device, a FIFO or a symbolic
// link is refused, not written through.
bool PrintDocument(QPrinter& printer, const std::function<void(QPainter&)>& draw);

// True when bytes hold a whole PDF as a print engine writes one: the header,
// and a cross-reference table, found from the end of the file, whose every
// object starts where the table says it does. A file cut short, or missing a
// piece anywhere, fails.
bool PdfFileComplete(const std::string& bytes);
