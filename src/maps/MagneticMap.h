#pragma once
// The map window of the main dialog's tab page: the world maps of inclination,
// total field and declination with the survey site, and the active-zone
// diagram.

#include <QFrame>
#include <QImage>

#include <vector>

class CTyloDlg;

class CMagneticMap : public QFrame
{
    Q_OBJECT
public:
    // The map pictures' fixed size, pixels; the diagram borrows it.
    static constexpr int kPictureWidth = 436;
    static constexpr int kPictureHeight = 284;

    // The pages of the window (m_mode).
    enum MapMode { InclinationMap = 0, TotalFieldMap = 1, DeclinationMap = 2, ActiveZones = 3 };

    explicit CMagneticMap(QWidget* parent = nullptr);
    ~CMagneticMap() override;

    // Size of the current map picture in pixels. Returns 1, or 0 with width
    // and height untouched when there is no picture.
    int GetPictureSize(int& width, int& height) const;

    // The survey site (signed: east and north positive) and the survey
    // heading, all degrees. Redraws the window.
    void SetSite(double longitude, double latitude, double heading);

    // Tab index 0, 1 or 2 shows that map; any other index the active-zone
    // diagram (once the dialog link is set). Repaints in every case.
    void SelectPage(int index);

    // The diagram's Copy and Print commands.
    void OnCopy();
    void OnPrint();

    int m_mode = InclinationMap;
    QImage m_mapPicture; // null while the map pictures are not part of the program
    CTyloDlg* m_dialog = nullptr;
    double m_latitude = 0;  // degrees, north positive
    double m_longitude = 0; // degrees, east positive
    double m_heading = 0;   // degrees clockwise from geographic north
    int m_signalCount = 360;
    std::vector<double> m_signal; // relative signal per survey bearing

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void LoadMapPicture();
};
