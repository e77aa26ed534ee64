#pragma once
// Earth's field as the window takes it, one way for every part of it:
// SOLUTION, a plan's search, the mounting sheet, the map's read-out and the
// diagram. The field comes from "WMM.COF" in the current folder as it is now
// (the kept model of core/field/Field.h, parsed again only when the file
// changed), at the run's model year, on the ellipsoid (height 0).

#include "core/app/SurveySettings.h"
#include "core/field/FieldElements.h"
#include "core/field/ModelWarnings.h"

#include <string>
#include <vector>

class WindowField
{
public:
    // At the settings' model year, which stays the same for the whole run.
    explicit WindowField(const SurveySettings& settings) : m_modelYear(settings.modelYear) {}

    // Decimal year of every field this service gives.
    double ModelYear() const { return m_modelYear; }

    // The field at a site, degrees, east and north positive, with the model's
    // warnings there when asked for. False, with out untouched and the
    // reader's reason in why ("no such file", "bad number on line 17"), when
    // the file cannot be read or holds no whole model. No check of the site
    // or of the result is made.
    bool At(double longitude, double latitude, FieldElements& out, std::string& why,
            std::vector<ModelWarning>* warnings = nullptr) const;

    // The same for a site in single precision, the elements in single
    // precision: as the map's read-out and the diagram show them, and as
    // tylo-plan's map and diagram take them (PointField).
    bool AtPoint(float longitude, float latitude, FieldElementsF& out, std::string& why) const;

    // The model itself, for the field over many points (a plan's lines, the
    // mounting sheet). It holds until the next call of this service; nullptr,
    // with why as above, when there is none.
    const MagneticModel* Model(std::string& why) const;

    // The file the field comes from and the folder it is read from, as the
    // window's messages name them.
    static const char* FileName();
    static std::string Folder();

private:
    double m_modelYear;
};
