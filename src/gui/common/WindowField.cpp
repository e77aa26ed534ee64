#include "gui/common/WindowField.h"

#include "core/field/Field.h"
#include "core/field/FieldEvaluator.h"
#include "draw/common/SingleByteText.h"

#include <QDir>

bool WindowField::At(double longitude, double latitude, FieldElements& out, std::string& why,
                     std::vector<ModelWarning>* warnings) const
{
    return ComputeFieldElements(m_modelYear, longitude, latitude, 0.0, out, &why, warnings);
}

bool WindowField::AtPoint(float longitude, float latitude, FieldElementsF& out, std::string& why) const
{
    FieldElements field;
    if (!At(longitude, latitude, field, why))
        return false;
    out = SinglePrecision(field);
    return true;
}

const MagneticModel* WindowField::Model(std::string& why) const
{
    return CurrentMagneticModel(&why);
}

const char* WindowField::FileName()
{
    return kCoefficientFileName;
}

std::string WindowField::Folder()
{
    return ToSingleByte(QDir::toNativeSeparators(QDir::currentPath()));
}
