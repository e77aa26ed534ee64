#pragma once
// The options of the commands that draw pictures (map, diagram): the file
// the picture goes to and its size.

#include "draw/common/PictureFile.h"
#include "plan/PlanOptions.h"

#include <QString>

// --out: a .png or .pdf file; anything else fails as a bad argument. A path
// that cannot be replaced whole (a device, a FIFO, a folder, a symbolic
// link, a folder not writable) fails as an output that cannot be written.
struct PictureOutput
{
    QString path;
    PictureFileType type = PictureFileType::Unknown;
};
PictureOutput PictureOutputOption(const Options& options);

// The largest picture side, pixels; beyond it a PNG would take gigabytes.
constexpr int kLargestPictureSide = 8192;

// --size WIDTHxHEIGHT in pixels, each side from the least given to
// kLargestPictureSide; width and height are left as they are without it.
void PictureSizeOption(const Options& options, int leastWidth, int leastHeight, int& width,
                       int& height);
