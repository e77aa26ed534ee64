// World Magnetic Model: the two coefficient readers and the synthesis.
//
// Source of the formulas: A. Chulliat et al., "The US/UK World Magnetic Model
// for 2025-2030: Technical Report", NOAA NCEI and British Geological Survey,
// 2025, section 1.2 (the same equations as in every WMM report since 2010).
//
// Time. Each coefficient moves along a straight line from the epoch t0:
//     g(t) = g + (t - t0) ġ,   h(t) = h + (t - t0) ḣ.
//
// Position. A geodetic point (φ, λ, height h) on WGS-84 (semi-major axis A,
// first eccentricity squared e²) becomes a geocentric sphere point:
//     Rc = A / sqrt(1 - e² sin²φ)
//     p  = (Rc + h) cos φ,   z = (Rc (1 - e²) + h) sin φ
//     r  = sqrt(p² + z²),    sin φ' = z / r,   cos φ' = p / r.
//
// Field. With a = 6371.2 km and the Schmidt semi-normalised associated
// Legendre functions P̆(n,m) of sin φ', the potential
//     V = a Σn (a/r)^(n+1) Σm (g cos mλ + h sin mλ) P̆(n,m)
// gives, as B = -grad V, the north, east and down components
//     X' = -Σn (a/r)^(n+2) Σm (g cos mλ + h sin mλ) dP̆(n,m)/dφ'
//     Y' =  1/cos φ' Σn (a/r)^(n+2) Σm m (g sin mλ - h cos mλ) P̆(n,m)
//     Z' = -Σn (n+1) (a/r)^(n+2) Σm (g cos mλ + h sin mλ) P̆(n,m)
// and the geodetic frame is reached by turning through φ' - φ:
//     X = X' cos(φ'-φ) - Z' sin(φ'-φ),   Y = Y',   Z = X' sin(φ'-φ) + Z' cos(φ'-φ).
//
// Poles. Written as above, Y' divides by cos φ', and dP̆/dφ' obtained from the
// usual identity divides by cos φ' as well, after a cancellation that loses
// every digit near the poles. So the functions are carried without their
// cos^m φ' factor: with t = sin φ', u = cos φ',
//     P̆(n,m) = u^m q(n,m)(t),   q polynomial in t,
//     q(0,0) = q(1,1) = 1,   q(m,m) = sqrt((2m-1)/(2m)) q(m-1,m-1) for m >= 2,
//     q(n,m) = [(2n-1) t q(n-1,m) - sqrt((n-1)² - m²) q(n-2,m)] / sqrt(n² - m²),
// the recursion of P̆ in n with u^m divided out, and q' = dq/dt follows by
// differentiating it. Then, since dt/dφ' = u,
//     dP̆(n,m)/dφ' = u^(m-1) (-m t q + u² q'),   P̆(n,m)/u = u^(m-1) q,
// and the factor u^(m-1) is folded into cos mλ and sin mλ. No division is
// left, and at the poles the sums take their limits along the meridian λ.
//
// Files. The plain format: a first line "epoch name ...", then lines
// "n m g h ġ ḣ" up to a line beginning "9999"; read in two passes, the first
// for the degree N, the second for the values. SHDF: "%Key: value" header
// lines, "#" comments, records "I,n,m,g,h,ġ,ḣ" with h and ḣ empty for m = 0.
// A file is taken only whole: every order of every degree up to N given, the
// plain list ended by its "9999" line, and every number finite. A file cut
// short would otherwise pass for a model of lower degree, and one NaN would
// turn every field it gives into NaN.

#include "core/field/wmmlib/geomagnetismlibrary.h"

#include "core/common/NumberText.h"
#include "core/platform/Platform.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <optional>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRadiansPerDegree = kPi / 180;
constexpr double kDegreesPerRadian = 180 / kPi;

// WGS-84 and the reference radius of the expansion, km.
constexpr double kSemiMajorAxis = 6378.137;
constexpr double kEccentricitySquared = 0.006694380004260592;
constexpr double kReferenceRadius = 6371.2;

// The first pass of the plain format stops at a leading integer this large.
constexpr long kFirstPassStop = 99999;

std::size_t TermCount(int nMax)
{
    return static_cast<std::size_t>(nMax + 1) * static_cast<std::size_t>(nMax + 2) / 2;
}

std::size_t Index(int n, int m)
{
    return static_cast<std::size_t>(n) * static_cast<std::size_t>(n + 1) / 2 +
           static_cast<std::size_t>(m);
}

// ---- Reading numbers from a bounded text, always in the C locale -------------

// The C locale's white space: blank, and tab to carriage return, which are
// one run of codes. Most of a coefficient file is blanks, so this is the
// readers' innermost test.
inline bool IsBlank(char c)
{
    return c == ' ' || static_cast<unsigned char>(c - '\t') <= '\r' - '\t';
}

inline void SkipBlanks(const char*& p, const char* end)
{
    while (p < end && IsBlank(*p))
        ++p;
}

// An integer as "%d" reads it: blanks, an optional sign, digits. Values
// beyond ±10^9 are clamped there, which every caller treats as too large.
bool ReadInt(const char*& p, const char* end, long& value)
{
    const char* q = p;
    SkipBlanks(q, end);
    bool negative = false;
    if (q < end && (*q == '+' || *q == '-'))
        negative = *q++ == '-';
    if (q == end || *q < '0' || *q > '9')
        return false;
    long v = 0;
    for (; q < end && *q >= '0' && *q <= '9'; ++q)
        if (v < 1000000000L)
            v = v * 10 + (*q - '0');
    value = negative ? -v : v;
    p = q;
    return true;
}

enum class Number
{
    Read,
    None, // no number here: the caller decides what the line means
    Bad,  // a number whose value is not finite: the file is refused
};

// The numbers of every published coefficient file, [-]digits[.digits] with
// at most 15 digits, read exactly (Clinger's fast path): the digits as an
// integer below 2^53 and a power of ten up to 10^15 are both exact doubles,
// so one correctly rounded division gives the double nearest the decimal,
// as from_chars does, in a fraction of its time. False, with nothing read,
// for any other form (an exponent, more digits, no digit).
bool ReadPlainDecimal(const char* q, const char* end, double& value, const char*& stop)
{
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
                                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const bool negative = q < end && *q == '-';
    const char* p = negative ? q + 1 : q;
    std::uint64_t digits = 0;
    int count = 0, decimals = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p, ++count)
        digits = digits * 10 + static_cast<std::uint64_t>(*p - '0');
    if (p < end && *p == '.')
        for (++p; p < end && *p >= '0' && *p <= '9'; ++p, ++count, ++decimals)
            digits = digits * 10 + static_cast<std::uint64_t>(*p - '0');
    if (count == 0 || count > 15 || (p < end && (*p == 'e' || *p == 'E')))
        return false;
    const double v = static_cast<double>(digits) / kPowersOfTen[decimals];
    value = negative ? -v : v;
    stop = p;
    return true;
}

// A decimal number as "%lf" reads it in the C locale (from_chars never
// looks at the process locale). "nan", "inf" and values beyond the range of
// double are Bad; a value too small for double is read as the C library
// reads it (zero or subnormal), harmless in a sum.
Number ReadDouble(const char*& p, const char* end, double& value)
{
    const char* q = p;
    SkipBlanks(q, end);
    if (q < end && *q == '+' && q + 1 < end && *(q + 1) != '-')
        ++q;
    if (ReadPlainDecimal(q, end, value, p))
        return Number::Read;
    double v = 0;
    const auto [stop, ec] = std::from_chars(q, end, v, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        if (!ScanDouble(std::string(q, stop), v) || !std::isfinite(v))
            return Number::Bad;
    } else if (ec != std::errc()) {
        return Number::None;
    } else if (!std::isfinite(v)) {
        return Number::Bad;
    }
    value = v;
    p = stop;
    return Number::Read;
}

bool OnlyBlanks(const char* p, const char* end)
{
    SkipBlanks(p, end);
    return p == end;
}

// Lines of any length (no fixed buffer); the line end is not part of the line.
class LineReader
{
public:
    LineReader(const char* begin, const char* end) : m_p(begin), m_end(end) {}

    bool Next(const char*& begin, const char*& end)
    {
        if (m_p >= m_end)
            return false;
        ++m_number;
        const void* nl = std::memchr(m_p, '\n', static_cast<std::size_t>(m_end - m_p));
        begin = m_p;
        end = nl ? static_cast<const char*>(nl) : m_end;
        m_p = nl ? end + 1 : m_end;
        if (end > begin && *(end - 1) == '\r')
            --end;
        return true;
    }

    // The number of the line Next gave last, counting from 1.
    std::size_t Number() const { return m_number; }

private:
    const char* m_p;
    const char* m_end;
    std::size_t m_number = 0;
};

bool IsTerminator(const char* begin, const char* end)
{
    return end - begin >= 4 && std::memcmp(begin, "9999", 4) == 0;
}

void Allocate(MagneticModel& model)
{
    const std::size_t count = TermCount(model.nMax);
    model.g.assign(count, 0.0);
    model.h.assign(count, 0.0);
    model.gDot.assign(count, 0.0);
    model.hDot.assign(count, 0.0);
}

bool Store(MagneticModel& model, long n, long m, double g, double h, double gDot, double hDot)
{
    if (n < 1 || n > model.nMax || m < 0 || m > n)
        return false;
    const std::size_t i = Index(static_cast<int>(n), static_cast<int>(m));
    model.g[i] = g;
    model.h[i] = h;
    model.gDot[i] = gDot;
    model.hDot[i] = hDot;
    return true;
}

bool Refuse(std::string* why, std::string reason)
{
    if (why)
        *why = std::move(reason);
    return false;
}

std::string BadNumber(std::size_t line)
{
    return "bad number on line " + std::to_string(line);
}

std::string DegreeAboveLimit(long degree)
{
    return "degree " + std::to_string(degree) + " above " + std::to_string(kMaxModelDegree);
}

// Which terms of a model a file has given, so that a file that stops short
// of its degree is refused rather than read as a smaller model.
class GivenTerms
{
public:
    explicit GivenTerms(int nMax) : m_given(TermCount(nMax), 0), m_nMax(nMax) {}

    void Mark(long n, long m) { m_given[Index(static_cast<int>(n), static_cast<int>(m))] = 1; }

    bool Complete(std::string* why) const
    {
        if (std::find(m_given.begin() + 1, m_given.end(), 1) == m_given.end())
            return Refuse(why, "no coefficients");
        for (int n = 1; n <= m_nMax; ++n)
            for (int m = 0; m <= n; ++m)
                if (!m_given[Index(n, m)])
                    return Refuse(why, "degree " + std::to_string(n) + " incomplete, order " +
                                           std::to_string(m) + " missing");
        return true;
    }

private:
    std::vector<char> m_given;
    int m_nMax;
};

// ---- Plain coefficient format ----------------------------------------------

bool ParsePlain(const char* data, std::size_t size, MagneticModel& out, std::string* why)
{
    LineReader lines(data, data + size);
    const char* b;
    const char* e;
    if (!lines.Next(b, e))
        return Refuse(why, "empty file");

    MagneticModel model;
    // Fields, not columns: copies of the file differ in the blanks of this line.
    const char* p = b;
    switch (ReadDouble(p, e, model.epoch)) {
    case Number::Read:
        break;
    case Number::None:
        return Refuse(why, "no epoch at the start of line 1");
    case Number::Bad:
        return Refuse(why, BadNumber(1));
    }
    SkipBlanks(p, e);
    const char* word = p;
    while (p < e && !IsBlank(*p))
        ++p;
    model.modelName.assign(word, p);

    // First pass: the degree. It also stops at the "9999" line that ends the
    // list in the second pass; nothing beyond that line is ever stored, so
    // the field is the same, and a short "9999" terminator cannot inflate N.
    LineReader pass = lines;
    long nMax = 0;
    while (pass.Next(b, e)) {
        if (IsTerminator(b, e))
            break;
        long n;
        const char* q = b;
        if (!ReadInt(q, e, n) || n >= kFirstPassStop)
            break;
        if (n > nMax)
            nMax = n;
    }
    if (nMax < 1)
        return Refuse(why, "no coefficients");
    if (nMax > kMaxModelDegree)
        return Refuse(why, DegreeAboveLimit(nMax));
    model.nMax = model.nMaxSecVar = static_cast<int>(nMax);
    Allocate(model);

    // Second pass: the values. A line that does not hold six numbers, or
    // whose n, m lie outside 1 <= n <= N, 0 <= m <= n, is skipped.
    GivenTerms given(model.nMax);
    bool ended = false;
    pass = lines;
    while (pass.Next(b, e)) {
        if (IsTerminator(b, e)) {
            ended = true;
            break;
        }
        const char* q = b;
        long n, m;
        if (!ReadInt(q, e, n) || !ReadInt(q, e, m))
            continue;
        double c[4];
        int count = 0;
        for (Number r; count < 4 && (r = ReadDouble(q, e, c[count])) != Number::None; ++count)
            if (r == Number::Bad)
                return Refuse(why, BadNumber(pass.Number()));
        if (count == 4 && Store(model, n, m, c[0], c[1], c[2], c[3]))
            given.Mark(n, m);
    }
    if (!ended)
        return Refuse(why, "no end-of-coefficients line (9999)");
    if (!given.Complete(why))
        return false;
    out = std::move(model);
    return true;
}

// ---- SHDF --------------------------------------------------------------------

void Trim(const char*& b, const char*& e)
{
    SkipBlanks(b, e);
    while (e > b && IsBlank(*(e - 1)))
        --e;
}

// The next comma-separated field of [p, end), trimmed; p moves past the comma.
void NextField(const char*& p, const char* end, const char*& fb, const char*& fe)
{
    const void* comma = std::memchr(p, ',', static_cast<std::size_t>(end - p));
    fb = p;
    fe = comma ? static_cast<const char*>(comma) : end;
    p = comma ? fe + 1 : end;
    Trim(fb, fe);
}

bool FieldInt(const char* b, const char* e, long& v)
{
    return ReadInt(b, e, v) && OnlyBlanks(b, e);
}

Number FieldDouble(const char* b, const char* e, double& v)
{
    const Number r = ReadDouble(b, e, v);
    return r == Number::Read && !OnlyBlanks(b, e) ? Number::None : r;
}

// h and ḣ are left empty for m = 0.
Number FieldDoubleOrEmpty(const char* b, const char* e, double& v)
{
    if (b == e) {
        v = 0;
        return Number::Read;
    }
    return FieldDouble(b, e, v);
}

bool ParseShdf(const char* data, std::size_t size, MagneticModel& out, std::string* why)
{
    MagneticModel model;
    bool haveEpoch = false, haveDegree = false, haveSecVarDegree = false;
    long degree = 0, secVarDegree = 0;
    std::optional<GivenTerms> given; // from the first record on

    // What the records need from the header.
    const auto headerMissing = [&]() -> const char* {
        if (!haveEpoch)
            return "no %ModelStartYear line";
        if (!haveDegree)
            return "no %IntStaticDeg line";
        return nullptr;
    };

    LineReader lines(data, data + size);
    const char* b;
    const char* e;
    while (lines.Next(b, e)) {
        if (OnlyBlanks(b, e) || *b == '#')
            continue;
        if (*b == '%') {
            if (given)
                break; // a second model begins: only the first is used
            const char* colon =
                static_cast<const char*>(std::memchr(b, ':', static_cast<std::size_t>(e - b)));
            if (!colon)
                continue;
            const std::string key(b + 1, colon);
            const char* vb = colon + 1;
            const char* ve = e;
            Trim(vb, ve);
            if (key == "ModelName") {
                model.modelName.assign(vb, ve);
            } else if (key == "ModelStartYear") {
                const Number r = ReadDouble(vb, ve, model.epoch);
                if (r == Number::Bad)
                    return Refuse(why, BadNumber(lines.Number()));
                haveEpoch = r == Number::Read;
            } else if (key == "IntStaticDeg") {
                haveDegree = ReadInt(vb, ve, degree);
            } else if (key == "IntSecVarDeg") {
                haveSecVarDegree = ReadInt(vb, ve, secVarDegree);
            }
            continue;
        }
        if (!given) {
            if (const char* missing = headerMissing())
                return Refuse(why, missing);
            if (degree < 1)
                return Refuse(why, "no coefficients");
            if (degree > kMaxModelDegree)
                return Refuse(why, DegreeAboveLimit(degree));
            model.nMax = static_cast<int>(degree);
            if (!haveSecVarDegree)
                secVarDegree = degree;
            model.nMaxSecVar = static_cast<int>(std::clamp(secVarDegree, 0L, degree));
            Allocate(model);
            given.emplace(model.nMax);
        }
        const char* p = b;
        const char *fb, *fe;
        long n, m;
        NextField(p, e, fb, fe);
        // Only internal-field records enter the synthesis.
        if (fe - fb != 1 || *fb != 'I')
            continue;
        NextField(p, e, fb, fe);
        if (!FieldInt(fb, fe, n))
            continue;
        NextField(p, e, fb, fe);
        if (!FieldInt(fb, fe, m))
            continue;
        // g, h, ġ, ḣ; h and ḣ empty for m = 0.
        double c[4];
        int count = 0;
        for (; count < 4; ++count) {
            NextField(p, e, fb, fe);
            const Number r =
                count % 2 ? FieldDoubleOrEmpty(fb, fe, c[count]) : FieldDouble(fb, fe, c[count]);
            if (r == Number::Bad)
                return Refuse(why, BadNumber(lines.Number()));
            if (r == Number::None)
                break;
        }
        if (count == 4 && Store(model, n, m, c[0], c[1], c[2], c[3]))
            given->Mark(n, m);
    }
    if (!given) {
        const char* missing = headerMissing();
        return Refuse(why, missing ? missing : "no coefficients");
    }
    if (!given->Complete(why))
        return false;
    out = std::move(model);
    return true;
}

// nMax, or less when vectors of this size cannot hold all its terms (a model
// put together by hand rather than read from a file).
int DegreeThatFits(int nMax, std::size_t size)
{
    int fit = 0;
    while (fit < nMax && TermCount(fit + 1) <= size)
        ++fit;
    return fit;
}

} // namespace

bool ParseMagneticModel(const char* data, std::size_t size, MagneticModel& model, std::string* why)
{
    if (!data || size == 0)
        return Refuse(why, "empty file");
    return data[0] == '%' ? ParseShdf(data, size, model, why) : ParsePlain(data, size, model, why);
}

bool LoadMagneticModel(const std::string& path, MagneticModel& model, std::string* why)
{
    std::string text;
    if (ReadFileBytes(path, text, kMaxModelFileBytes, why) != FileRead::Read)
        return false;
    return ParseMagneticModel(text.data(), text.size(), model, why);
}

MovedCoefficients MoveCoefficients(const MagneticModel& model, double modelYear)
{
    const std::size_t have =
        std::min({model.g.size(), model.h.size(), model.gDot.size(), model.hDot.size()});
    MovedCoefficients moved;
    moved.nMax = DegreeThatFits(model.nMax, have);
    const std::size_t count = std::min(TermCount(moved.nMax), have);
    const std::size_t lastMoved =
        std::min(count, TermCount(DegreeThatFits(std::min(model.nMaxSecVar, moved.nMax), have)));
    // No check of the date: before the epoch or past the model's five years
    // the coefficients run on along the same straight line.
    const double dt = modelYear - model.epoch;
    moved.g.assign(model.g.begin(), model.g.begin() + static_cast<std::ptrdiff_t>(count));
    moved.h.assign(model.h.begin(), model.h.begin() + static_cast<std::ptrdiff_t>(count));
    for (std::size_t i = 0; i < lastMoved; ++i) {
        moved.g[i] += dt * model.gDot[i];
        moved.h[i] += dt * model.hDot[i];
    }
    return moved;
}

GeocentricPoint GeodeticToGeocentric(double longitude, double latitude, double height)
{
    // Longitudes are used unchanged: 240 and -120 are the same meridian to
    // sine and cosine. The latitude is not checked either.
    GeocentricPoint pt;
    const double lambda = longitude * kRadiansPerDegree;
    const double phi = latitude * kRadiansPerDegree;
    pt.cosLambda = std::cos(lambda);
    pt.sinLambda = std::sin(lambda);
    pt.cosLat = std::cos(phi);
    pt.sinLat = std::sin(phi);
    const double rc = kSemiMajorAxis / std::sqrt(1 - kEccentricitySquared * pt.sinLat * pt.sinLat);
    const double p = (rc + height) * pt.cosLat;
    const double z = (rc * (1 - kEccentricitySquared) + height) * pt.sinLat;
    pt.r = std::sqrt(p * p + z * z);
    pt.cosPhi = p / pt.r;
    pt.sinPhi = z / pt.r;
    return pt;
}

SphericalField SynthesizeField(const MovedCoefficients& c, const GeocentricPoint& pt)
{
    const int nMax = DegreeThatFits(c.nMax, std::min(c.g.size(), c.h.size()));
    const std::size_t size = static_cast<std::size_t>(nMax) + 1;
    const double t = pt.sinPhi;
    const double u = pt.cosPhi;
    const double u2 = u * u;

    // Degree runs outside and order inside, so the coefficients are read in
    // the order they are stored and the orders of one degree do not wait on
    // each other. Per order m the recursion keeps q and q' of the two
    // previous degrees.
    std::vector<double> work(11 * size);
    double* rho = work.data();               // (a/r)^(n+2)
    double* root = rho + size;               // sqrt(k), k = 0 .. 2N+1
    double* invRoot = root + 2 * size;       // 1/sqrt(k)
    double* cm = invRoot + 2 * size;         // u^(m-1) cos mλ
    double* sm = cm + size;                  // u^(m-1) sin mλ
    double* q1 = sm + size;                  // q(n-1, m)
    double* q2 = q1 + size;                  // q(n-2, m)
    double* d1 = q2 + size;                  // q'(n-1, m)
    double* d2 = d1 + size;                  // q'(n-2, m)

    const double ratio = kReferenceRadius / pt.r;
    rho[0] = ratio * ratio;
    for (int n = 1; n <= nMax; ++n)
        rho[n] = rho[n - 1] * ratio;
    for (int k = 0; k <= 2 * nMax + 1; ++k) {
        root[k] = std::sqrt(static_cast<double>(k));
        invRoot[k] = k ? 1 / root[k] : 0;
    }
    double cosM = 1, sinM = 0, uPower = 1;
    for (int m = 1; m <= nMax; ++m) {
        const double nextCos = cosM * pt.cosLambda - sinM * pt.sinLambda;
        sinM = sinM * pt.cosLambda + cosM * pt.sinLambda;
        cosM = nextCos;
        cm[m] = uPower * cosM;
        sm[m] = uPower * sinM;
        uPower *= u;
    }
    q1[0] = 1; // q(0,0)

    SphericalField f;
    for (int n = 1; n <= nMax; ++n) {
        const double* g = c.g.data() + Index(n, 0);
        const double* h = c.h.data() + Index(n, 0);
        const double twoNMinus1 = 2 * n - 1;
        // q(n,n), taken before the loop below moves q(n-1,n-1) on to q(n,n-1).
        const double qnn = n == 1 ? 1.0 : q1[n - 1] * root[2 * n - 1] * invRoot[2 * n];

        // m = 0: P̆ = q, dP̆/dφ' = u q'.
        const double q0 = (twoNMinus1 * t * q1[0] - (n - 1) * q2[0]) / n;
        const double d0 = (twoNMinus1 * (q1[0] + t * d1[0]) - (n - 1) * d2[0]) / n;
        q2[0] = q1[0];
        q1[0] = q0;
        d2[0] = d1[0];
        d1[0] = d0;

        // 0 < m < n: the recursion in n.
        double sx = 0, sy = 0, sz = 0;
        for (int m = 1; m < n; ++m) {
            const double inv = invRoot[n - m] * invRoot[n + m];
            const double prev = root[n - 1 - m] * root[n - 1 + m];
            const double q = (twoNMinus1 * t * q1[m] - prev * q2[m]) * inv;
            const double d = (twoNMinus1 * (q1[m] + t * d1[m]) - prev * d2[m]) * inv;
            q2[m] = q1[m];
            q1[m] = q;
            d2[m] = d1[m];
            d1[m] = d;
            const double a = g[m] * cm[m] + h[m] * sm[m];
            const double b = g[m] * sm[m] - h[m] * cm[m];
            sz += a * q;
            sx += a * (u2 * d - m * t * q);
            sy += m * b * q;
        }

        // m = n: the order starts with q(n,n), whose q' is 0.
        q1[n] = qnn;
        q2[n] = d1[n] = d2[n] = 0;
        const double a = g[n] * cm[n] + h[n] * sm[n];
        const double b = g[n] * sm[n] - h[n] * cm[n];
        sz += a * qnn;
        sx -= n * t * a * qnn;
        sy += n * b * qnn;

        f.X -= rho[n] * (u * g[0] * d0 + sx);
        f.Y += rho[n] * sy;
        f.Z -= rho[n] * (n + 1) * (g[0] * q0 + u * sz);
    }
    return f;
}

GeomagneticElements ElementsFromSpherical(const SphericalField& s, const GeocentricPoint& pt)
{
    // cos and sin of φ' - φ.
    const double cosPsi = pt.cosPhi * pt.cosLat + pt.sinPhi * pt.sinLat;
    const double sinPsi = pt.sinPhi * pt.cosLat - pt.cosPhi * pt.sinLat;
    GeomagneticElements e;
    e.X = s.X * cosPsi - s.Z * sinPsi;
    e.Y = s.Y;
    e.Z = s.X * sinPsi + s.Z * cosPsi;
    e.H = std::sqrt(e.X * e.X + e.Y * e.Y);
    e.F = std::sqrt(e.H * e.H + e.Z * e.Z);
    e.declination = std::atan2(e.Y, e.X) * kDegreesPerRadian;
    e.inclination = std::atan2(e.Z, e.H) * kDegreesPerRadian;
    return e;
}

GeomagneticElements EvaluateMagneticModel(const MagneticModel& model, double modelYear,
                                          double longitude, double latitude, double height)
{
    const MovedCoefficients moved = MoveCoefficients(model, modelYear);
    const GeocentricPoint pt = GeodeticToGeocentric(longitude, latitude, height);
    return ElementsFromSpherical(SynthesizeField(moved, pt), pt);
}
