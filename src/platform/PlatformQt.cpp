#include "platform/PlatformQt.h"

#include "common/Trace.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMessageBox>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QSurfaceFormat>

#include <cmath>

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

bool RunPrintDialog(QPrinter& printer, QWidget* parent)
{
    if (PrintDialogHook())
        return PrintDialogHook()(printer, parent);
    printer.setPrintRange(QPrinter::AllPages);
    QPrintDialog dialog(&printer, parent);
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    return dialog.exec() == QDialog::Accepted;
}
