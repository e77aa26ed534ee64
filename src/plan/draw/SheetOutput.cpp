#include "plan/draw/SheetOutput.h"

#include "core/common/NumberText.h"
#include "draw/common/PictureFile.h"
#include "draw/sheet/DrawMountingSheet.h"
#include "plan/draw/OffscreenGui.h"
#include "plan/draw/PictureOptions.h"
#include "plan/PlanCsv.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <cstdio>

namespace {

constexpr int kPdfResolution = 600; // dots per inch of the page's pixels
constexpr double kPdfMargin = 12;   // mm round the sheet

} // namespace

SheetOutput SheetOutputOption(const Options& options)
{
    // Said before the pictures' own checks, which offer PNG too.
    const std::optional<std::string> out = options.Text("--out");
    if (!out)
        Fail("missing --out FILE.pdf: the sheet is a page to print");
    if (PictureFileTypeOf(QString::fromLocal8Bit(out->c_str())) != PictureFileType::Pdf)
        Fail("--out must name a .pdf file: the sheet is a page to print");
    SheetOutput output;
    output.path = PictureOutputOption(options).path;
    const std::string paper = options.Text("--paper").value_or("a4");
    if (HeaderName(paper) == "letter")
        output.page = QPageSize::Letter;
    else if (HeaderName(paper) != "a4")
        Fail("--paper must be a4 or letter, not \"" + paper + "\"");
    return output;
}

int WriteSheet(char** argv, const SheetOutput& output, const MountingSheet& sheet)
{
    // Everything the user can get wrong is checked by now; only the drawing
    // needs Qt's GUI layer (which sees no option of ours).
    QString error;
    bool written = false;
    RunWithGuiApplication(1, argv, [&] {
        const QPageLayout layout(QPageSize(output.page), QPageLayout::Portrait,
                                 QMarginsF(kPdfMargin, kPdfMargin, kPdfMargin, kPdfMargin), QPageLayout::Millimeter);
        written = SavePdfFile(
            output.path, layout, kPdfResolution,
            [&](QPainter& painter, QPdfWriter& writer) {
                DrawMountingSheet(painter, QRectF(0, 0, writer.width(), writer.height()), sheet);
            },
            error);
        return 0;
    });
    if (!written)
        throw DataError{error.toLocal8Bit().toStdString()};
    // Qt has set the C library's locale from the environment by now.
    std::fputs(FormatC("tylo-plan: tilt %g deg, rotation %g deg; worst signal %.3f: %s\n", sheet.tilt, sheet.rotation,
                       sheet.worstSignal, sheet.usable ? "usable" : "not usable")
                   .c_str(),
               stderr);
    return sheet.usable ? 0 : kExitNoSolution;
}
