#include "gui/platform/PlatformQt.h"

#include "core/common/Trace.h"
#include "core/platform/Platform.h"
#include "draw/common/SingleByteText.h"
#include "gui/platform/DesktopEntry.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSurfaceFormat>
#include <QProcess>
#include <QStandardPaths>

#include <cctype>
#include <cmath>
#include <cstring>

Q_LOGGING_CATEGORY(lcTrace, "tylo.trace", QtWarningMsg)

namespace {
void TraceToCategory(const char* line)
{
    QByteArray text(line);
    if (text.endsWith('\n'))
        text.chop(1);
    qCDebug(lcTrace).noquote() << QString::fromLatin1(text);
}
MessageFunction& MessageHook()
{
    static MessageFunction function;
    return function;
}

PrintDialogFunction& PrintDialogHook()
{
    static PrintDialogFunction function;
    return function;
}
OpenFileFunction& OpenFileHook()
{
    static OpenFileFunction function;
    return function;
}
} // namespace

void InstallTraceCategory()
{
    // Formatting every trace line costs time on each mouse move; only pay it
    // when the category is on.
    SetTraceSink(lcTrace().isDebugEnabled() ? TraceToCategory : nullptr);
}

void SetDefaultGlSurfaceFormat()
{
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setVersion(2, 1);
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    format.setSamples(0);
    QSurfaceFormat::setDefaultFormat(format);
}

// ---- The PDF manual

bool OpenManual(const std::string& programFolder)
{
    if (programFolder.empty())
        return false;
    const QString manual = QString::fromStdString(programFolder) + QStringLiteral("/tylo.pdf");
    if (!QFileInfo(manual).isFile())
        return false;

    QProcess query;
    query.start(QStringLiteral("xdg-mime"),
                {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("application/pdf")});
    if (!query.waitForFinished(10000) || query.exitStatus() != QProcess::NormalExit ||
        query.exitCode() != 0)
        return false;
    // One id, or several separated by ';' when the lists name more.
    const QString id = QString::fromLocal8Bit(query.readAllStandardOutput())
                           .section(QLatin1Char('\n'), 0, 0)
                           .section(QLatin1Char(';'), 0, 0)
                           .trimmed();
    DesktopEntry entry;
    QStringList command;
    if (id.isEmpty() || !FindDesktopEntry(id, entry) ||
        !ExpandDesktopExec(entry, QFileInfo(manual).absoluteFilePath(), command))
        return false;
    const QString program = command.first().contains(QLatin1Char('/'))
                                ? command.first()
                                : QStandardPaths::findExecutable(command.first());
    if (program.isEmpty())
        return false;
    return QProcess::startDetached(program, command.mid(1));
}

QRect DialogUnitsToPixels(int x, int y, int width, int height)
{
    const auto across = [](int du) { return static_cast<int>(std::lround(du * 1.5)); };
    const auto down = [](int du) { return static_cast<int>(std::lround(du * 1.625)); };
    return QRect(across(x), down(y), across(width), down(height));
}

QFont DialogFont()
{
    // Windows measures a dialog font by the mean width of the 52 letters.
    static const QString letters =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    QFont font = QApplication::font();
    for (int pixels = 11; pixels > 7; --pixels) {
        font.setPixelSize(pixels);
        if (std::lround(QFontMetricsF(font).horizontalAdvance(letters) / letters.size()) <= 6)
            break;
    }
    return font;
}

void SetClipboardDib(const QByteArray& packedDib, const QImage& image)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    auto* data = new QMimeData;
    if (!image.isNull())
        data->setImageData(image);
    if (packedDib.size() >= 40) {
        const auto* dib = reinterpret_cast<const unsigned char*>(packedDib.constData());
        const auto le32 = [](const unsigned char* p) {
            return static_cast<quint32>(p[0]) | static_cast<quint32>(p[1]) << 8 |
                   static_cast<quint32>(p[2]) << 16 | static_cast<quint32>(p[3]) << 24;
        };
        // The pixels start after the header and the colour table: biClrUsed
        // entries, or all 2^bits of them when it is 0 at 8 bits and fewer.
        const quint32 headerSize = le32(dib);
        const quint32 bitCount = static_cast<quint32>(dib[14] | dib[15] << 8);
        quint32 colours = le32(dib + 32);
        if (colours == 0 && bitCount <= 8)
            colours = 1u << bitCount;
        const quint32 fileSize = 14u + static_cast<quint32>(packedDib.size());
        const quint32 bitsOffset = 14u + headerSize + 4u * colours;
        QByteArray file(14, '\0');
        file[0] = 'B';
        file[1] = 'M';
        for (int i = 0; i < 4; ++i) {
            file[2 + i] = static_cast<char>(fileSize >> (8 * i));
            file[10 + i] = static_cast<char>(bitsOffset >> (8 * i));
        }
        data->setData(QStringLiteral("image/bmp"), file + packedDib);
    }
    clipboard->setMimeData(data);
}

ClipboardResult SetClipboardImage(const QImage& image)
{
    if (!qGuiApp)
        return ClipboardResult::CannotOpen;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return ClipboardResult::CannotOpen;
    if (image.isNull())
        return ClipboardResult::CannotSet;
    auto* data = new QMimeData;
    data->setImageData(image);
    clipboard->setMimeData(data);
    // The clipboard hands back what was set only while this program owns it;
    // an X server that refused the ownership leaves another client's data.
    return clipboard->mimeData() == data ? ClipboardResult::Done : ClipboardResult::CannotSet;
}

void SetMessageFunction(MessageFunction function)
{
    MessageHook() = std::move(function);
}

void ShowMessage(QWidget* parent, const std::string& text, bool warning)
{
    const QString message = FromSingleByte(text);
    if (MessageHook()) {
        MessageHook()(parent, message, warning);
        return;
    }
    QMessageBox box(warning ? QMessageBox::Warning : QMessageBox::NoIcon, QStringLiteral("Tylo"),
                    message, QMessageBox::Ok, parent);
    box.exec();
}

void SetPrintDialogFunction(PrintDialogFunction function)
{
    PrintDialogHook() = std::move(function);
}

void SetOpenFileFunction(OpenFileFunction function)
{
    OpenFileHook() = std::move(function);
}

std::optional<std::string> ChoosePlanFile(QWidget* parent)
{
    if (OpenFileHook())
        return OpenFileHook()(parent);
    const QString file = QFileDialog::getOpenFileName(
        parent, QStringLiteral("Open survey plan"), QDir::homePath(),
        QStringLiteral("Survey plans (*.gpkg *.shp *.geojson *.json *.kml *.kmz *.gpx *.gml *.fgb);;"
                       "All files (*)"));
    if (file.isEmpty())
        return std::nullopt;
    return std::string(QFile::encodeName(file).constData());
}

bool RunPrintDialog(QPrinter& printer, QWidget* parent)
{
    if (PrintDialogHook())
        return PrintDialogHook()(printer, parent);
    printer.setPrintRange(QPrinter::AllPages);
    QPrintDialog dialog(&printer, parent);
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    return dialog.exec() == QDialog::Accepted;
}

namespace {

// The largest printed PDF read back for its check; a one-page diagram is a
// few megabytes.
constexpr std::size_t kLargestPrintedPdf = std::size_t{1} << 30;

// Reads the unsigned number at bytes[at], after blanks; false when there is
// none.
bool PdfNumber(const std::string& bytes, std::size_t& at, unsigned long long& value)
{
    while (at < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[at])))
        ++at;
    const std::size_t start = at;
    value = 0;
    while (at < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[at])) && at - start < 19)
        value = value * 10 + static_cast<unsigned>(bytes[at++] - '0');
    return at > start;
}

bool PdfWord(const std::string& bytes, std::size_t& at, const char* word)
{
    while (at < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[at])))
        ++at;
    const std::size_t length = std::strlen(word);
    if (bytes.compare(at, length, word) != 0)
        return false;
    at += length;
    return true;
}

} // namespace

bool PdfFileComplete(const std::string& bytes)
{
    if (bytes.rfind("%PDF-", 0) != 0)
        return false;
    const std::size_t last = bytes.find_last_not_of(" \t\r\n");
    if (last == std::string::npos || last < 5 || bytes.compare(last - 4, 5, "%%EOF") != 0)
        return false;
    const std::size_t start = bytes.rfind("startxref", last);
    if (start == std::string::npos || last - start > 64)
        return false;
    std::size_t at = start + 9;
    unsigned long long table = 0;
    if (!PdfNumber(bytes, at, table) || table >= bytes.size())
        return false;
    at = static_cast<std::size_t>(table);
    if (bytes.compare(at, 4, "xref") != 0)
        return false;
    at += 4;
    // Subsections "first count", each followed by count entries
    // "offset generation n|f", up to the trailer.
    std::size_t objects = 0;
    while (!PdfWord(bytes, at, "trailer")) {
        unsigned long long first = 0, count = 0;
        if (!PdfNumber(bytes, at, first) || !PdfNumber(bytes, at, count))
            return false;
        for (unsigned long long i = 0; i < count; ++i) {
            unsigned long long offset = 0, generation = 0;
            if (!PdfNumber(bytes, at, offset) || !PdfNumber(bytes, at, generation))
                return false;
            while (at < bytes.size() && bytes[at] == ' ')
                ++at;
            if (at >= bytes.size())
                return false;
            const char kind = bytes[at++];
            if (kind == 'f')
                continue;
            if (kind != 'n' || offset >= bytes.size())
                return false;
            std::size_t object = static_cast<std::size_t>(offset);
            unsigned long long number = 0, objectGeneration = 0;
            if (!PdfNumber(bytes, object, number) || number != first + i
                || !PdfNumber(bytes, object, objectGeneration) || objectGeneration != generation
                || !PdfWord(bytes, object, "obj"))
                return false;
            ++objects;
        }
    }
    return objects > 0;
}

bool PrintDocument(QPrinter& printer, const std::function<void(QPainter&)>& draw)
{
    const QString target = printer.outputFileName();
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat && !target.isEmpty();
    FileReplacement file;
    if (toFile) {
        if (!file.Begin(QFile::encodeName(target).toStdString()))
            return false;
        // A name without the .pdf ending keeps the printer's PDF format.
        printer.setOutputFileName(QFile::decodeName(file.TemporaryPath().c_str()));
    }
    QPainter painter;
    bool printed = painter.begin(&printer);
    if (printed) {
        draw(painter);
        printed = painter.end();
    }
    if (!toFile)
        return printed;
    printer.setOutputFileName(target);
    std::string bytes;
    return printed && ReadFileBytes(file.TemporaryPath(), bytes, kLargestPrintedPdf) == FileRead::Read
           && PdfFileComplete(bytes) && file.Commit();
}
