#include "plan/draw/PictureOptions.h"

#include "core/platform/Platform.h"

#include <string>

PictureOutput PictureOutputOption(const Options& options)
{
    const auto out = options.Text("--out");
    if (!out)
        Fail("missing --out FILE.png or FILE.pdf");
    PictureOutput picture;
    picture.path = QString::fromLocal8Bit(out->c_str());
    picture.type = PictureFileTypeOf(picture.path);
    if (picture.type == PictureFileType::Unknown)
        Fail("--out must name a .png or a .pdf file, not \"" + *out + "\"");
    // Refused before the drawing, which may take long; the write checks
    // again.
    std::string why;
    if (!CanReplaceFile(*out, &why))
        throw DataError{"cannot write " + *out + ": " + why};
    return picture;
}

void PictureSizeOption(const Options& options, int leastWidth, int leastHeight, int& width,
                       int& height)
{
    const auto text = options.Text("--size");
    if (!text)
        return;
    // A whole number of at most five digits, or -1.
    const auto side = [](const std::string& digits) {
        if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos)
            return -1;
        return std::stoi(digits);
    };
    const std::size_t x = text->find_first_of("xX");
    const int w = x == std::string::npos ? -1 : side(text->substr(0, x));
    const int h = x == std::string::npos ? -1 : side(text->substr(x + 1));
    if (w < 0 || h < 0)
        Fail("--size needs WIDTHxHEIGHT in pixels, such as 1308x852, not \"" + *text + "\"");
    if (w < leastWidth || h < leastHeight || w > kLargestPictureSide || h > kLargestPictureSide)
        Fail("--size must lie between " + std::to_string(leastWidth) + "x" + std::to_string(leastHeight) +
             " and " + std::to_string(kLargestPictureSide) + "x" + std::to_string(kLargestPictureSide));
    width = w;
    height = h;
}
