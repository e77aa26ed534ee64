#pragma once
// The program's texts are single-byte strings (the degree sign is byte 176,
// kDegreeSign of core/common/NumberText.h); these convert them where they
// meet Qt. Characters a single byte cannot hold become '?'.

#include <QString>

#include <string>

inline QString FromSingleByte(const std::string& text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string ToSingleByte(const QString& text)
{
    return text.toLatin1().toStdString();
}
