#pragma once
// The mounting sheet as every sheet command writes it: its options (--out
// FILE.pdf, --paper), one page through the write-whole-or-nothing path, the
// summary line and the exit code. tylo-plan-draw and tylo-plan-gis (for a plan
// in a GIS file) both write it this way.

#include "core/report/MountingSheet.h"
#include "plan/PlanOptions.h"

#include <QPageSize>
#include <QString>

// The value options every sheet command reads beside its lines.
inline const std::vector<std::string> kSheetOptions = {"--sensor", "--min-angle", "--year", "--model", "--out",
                                                       "--paper", "--attitude", "--step"};

struct SheetOutput
{
    QString path;
    QPageSize::PageSizeId page = QPageSize::A4;
};

// --out (a .pdf file that can be replaced whole) and --paper (a4 or letter);
// checked before any work.
SheetOutput SheetOutputOption(const Options& options);

// Draws the sheet on one page and writes it; DataError when the file cannot
// be written. Then one line on standard error, the mounting and whether it
// is usable. Returns the exit code: 0, or kExitNoSolution when the mounting
// is not usable (the sheet written all the same).
int WriteSheet(char** argv, const SheetOutput& output, const MountingSheet& sheet);
