#pragma once
// What the commands that draw pictures (map, diagram) share. They need Qt's
// GUI layer for painting and fonts, but no display: they run on the
// offscreen platform unless the user chose another.

#include "draw/common/PictureFile.h"
#include "plan/PlanOptions.h"

#include <QString>

#include <functional>
#include <string>

// Makes a QGuiApplication for the life of run and returns run's result.
int RunWithGuiApplication(int argc, char** argv, const std::function<int()>& run);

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
