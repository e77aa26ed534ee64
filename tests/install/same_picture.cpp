// tylo_test_same_picture A B: exit 0 when the two picture files hold the
// same pixels (whatever their encoding), 1 with a line on standard error
// naming the first difference, 2 when one cannot be read. For the scripts
// that check installed programs' pictures.
#include <QImage>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: tylo_test_same_picture A B\n", stderr);
        return 2;
    }
    QImage a(QString::fromLocal8Bit(argv[1])), b(QString::fromLocal8Bit(argv[2]));
    if (a.isNull() || b.isNull()) {
        std::fprintf(stderr, "cannot read %s\n", a.isNull() ? argv[1] : argv[2]);
        return 2;
    }
    if (a.size() != b.size()) {
        std::fprintf(stderr, "%s is %dx%d, %s %dx%d\n", argv[1], a.width(), a.height(), argv[2], b.width(),
                     b.height());
        return 1;
    }
    a = a.convertToFormat(QImage::Format_RGB32);
    b = b.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                std::fprintf(stderr, "pixel %d,%d differs: %08x against %08x\n", x, y, a.pixel(x, y), b.pixel(x, y));
                return 1;
            }
    return 0;
}
