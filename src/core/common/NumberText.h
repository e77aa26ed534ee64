#pragma once
// Numbers in files, in the dialog's texts and on the command line are always
// read and written in the C locale. Qt sets the C library's locale from the
// environment, and under a German locale "%.2lf" would write "45,00" and
// "%lf" would stop reading at the decimal point.

#include <string>

// The degree sign of the program's texts: byte 176 of Windows-1252, put in
// through a "%c" of their formats; every text is a single-byte string.
constexpr char kDegreeSign = static_cast<char>(176);

// Reads the number at the start of text as sscanf("%lf") does in the C
// locale: leading blanks skipped, sign, digits, decimal point, exponent.
// Returns false and leaves value unchanged when the text does not begin with
// a number. When end is given it receives the offset just past the number.
bool ScanDouble(const char* text, double& value, std::size_t* end = nullptr);
inline bool ScanDouble(const std::string& text, double& value, std::size_t* end = nullptr)
{
    return ScanDouble(text.c_str(), value, end);
}

// Reads a decimal integer as sscanf("%d") does. Values beyond the range of int
// are refused (false, value unchanged).
bool ScanInt(const char* text, int& value, std::size_t* end = nullptr);
inline bool ScanInt(const std::string& text, int& value, std::size_t* end = nullptr)
{
    return ScanInt(text.c_str(), value, end);
}

// snprintf in the C locale, into a string of whatever length the result needs.
std::string FormatC(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A longitude or latitude as the map's read-out and the diagram write it:
// "%2.2lf" of the magnitude, the degree sign and positive's letter above 0,
// negative's at 0 and below ("0.00°W").
std::string HemisphereText(double degrees, char degreeSign, char positive, char negative);

// Makes the C locale current for this thread while it lives, so that a block
// of sscanf/snprintf calls reads and writes "." as the decimal point.
class CNumericLocale
{
public:
    CNumericLocale();
    ~CNumericLocale();
    CNumericLocale(const CNumericLocale&) = delete;
    CNumericLocale& operator=(const CNumericLocale&) = delete;

private:
    void* m_previous;
};
