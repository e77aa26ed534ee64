// Draws the sensor body's texture and writes it in the program's raw texture
// layout: width and height as little-endian signed 32-bit integers, then the
// pixel rows (row 0 is t = 0, the end of the body at the sensor axis' positive
// side), each pixel red, green, blue, alpha with alpha 0.
//
// The picture is 68 pixels around the body by 86 along it: a yellow field, an
// olive band three rows high at each end, and the word SENSOR in black block
// letters running along the body, twice side by side so it shows on both
// halves of the circumference.
//
// Usage: tylo_gen_texture <output file>
// The output is committed as src/gui/res/sensor_texture.raw; a test checks that
// this program still reproduces it byte for byte.

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int kWidth = 68;
constexpr int kHeight = 86;
constexpr int kBandRows = 3;
constexpr int kScale = 2; // texture pixels per letter cell

struct Rgb { std::uint8_t r, g, b; };
constexpr Rgb kYellow{255, 255, 0};
constexpr Rgb kOlive{128, 128, 0};
constexpr Rgb kBlack{0, 0, 0};

// 5 x 7 block letters, top row first.
struct Letter { char c; const char* rows[7]; };
constexpr Letter kLetters[] = {
    {'S', {".###.", "#...#", "#....", ".###.", "....#", "#...#", ".###."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
};
constexpr int kCellsAcross = 5, kCellsHigh = 7, kGap = 1;

const Letter* Find(char c)
{
    for (const Letter& l : kLetters)
        if (l.c == c)
            return &l;
    return nullptr;
}

// Draws text along t, reading from the top end of the body (high t) towards
// its base, with the letters' tops towards high s: the way round that reads
// unmirrored on the body seen from outside.
void DrawText(std::vector<Rgb>& image, const char* text, int sCentre)
{
    int cells = 0;
    for (const char* p = text; *p; ++p)
        cells += (cells ? kGap : 0) + kCellsAcross;
    const int tFirst = (kHeight + cells * kScale) / 2 - 1; // reading starts here
    const int sTop = sCentre + kCellsHigh * kScale / 2 - 1; // the letters' top row

    int column = 0;
    for (const char* p = text; *p; ++p, column += kCellsAcross + kGap) {
        const Letter* letter = Find(*p);
        if (!letter)
            continue;
        for (int row = 0; row < kCellsHigh; ++row)
            for (int col = 0; col < kCellsAcross; ++col) {
                if (letter->rows[row][col] != '#')
                    continue;
                for (int dy = 0; dy < kScale; ++dy)
                    for (int dx = 0; dx < kScale; ++dx) {
                        const int t = tFirst - ((column + col) * kScale + dx);
                        const int s = sTop - (row * kScale + dy);
                        image[static_cast<std::size_t>(t * kWidth + s)] = kBlack;
                    }
            }
    }
}

void PutInt32(std::FILE* f, std::int32_t v)
{
    const auto u = static_cast<std::uint32_t>(v);
    const unsigned char b[4] = {static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8),
                                static_cast<unsigned char>(u >> 16),
                                static_cast<unsigned char>(u >> 24)};
    std::fwrite(b, 1, 4, f);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output file>\n", argv[0]);
        return 2;
    }

    std::vector<Rgb> image(kWidth * kHeight, kYellow);
    for (int t = 0; t < kHeight; ++t)
        if (t < kBandRows || t >= kHeight - kBandRows)
            for (int s = 0; s < kWidth; ++s)
                image[static_cast<std::size_t>(t * kWidth + s)] = kOlive;
    DrawText(image, "SENSOR", kWidth / 4);
    DrawText(image, "SENSOR", 3 * kWidth / 4);

    std::FILE* f = std::fopen(argv[1], "wb");
    if (!f) {
        std::perror(argv[1]);
        return 1;
    }
    PutInt32(f, kWidth);
    PutInt32(f, kHeight);
    for (const Rgb& p : image) {
        const unsigned char px[4] = {p.r, p.g, p.b, 0};
        std::fwrite(px, 1, 4, f);
    }
    if (std::fclose(f) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
