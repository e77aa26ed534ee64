// tylo-plan map run as a user runs it: files of the asked size and type,
// the shipped pictures as its output for 2027.5, one-line errors, and no
// file left behind when it fails.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

struct PlanRun
{
    int exitCode = -1;
    QString err;
};

// fileSizeLimit: bytes a file may grow to (RLIMIT_FSIZE); 0: none.
PlanRun Plan(const QStringList& args, rlim_t fileSizeLimit = 0)
{
    QProcess plan;
    if (fileSizeLimit > 0)
        plan.setChildProcessModifier([fileSizeLimit] {
            const rlimit limit{fileSizeLimit, fileSizeLimit};
            setrlimit(RLIMIT_FSIZE, &limit);
        });
    plan.start(QStringLiteral(TYLO_BIN_DIR "/tylo-plan"), args);
    PlanRun run;
    if (!plan.waitForFinished(120000) || plan.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = plan.exitCode();
    run.err = QString::fromLocal8Bit(plan.readAllStandardError());
    return run;
}

QStringList MapArgs(const QString& out, const QStringList& more = {})
{
    return QStringList{QStringLiteral("map"), QStringLiteral("--element"), QStringLiteral("total"),
                       QStringLiteral("--year"), QStringLiteral("2027.5"), QStringLiteral("--out"), out} +
           more;
}

// Every line of a tool's error output: a library's stray note counts too.
QStringList ErrorLines(const QString& err)
{
    return err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

TEST(MapCommand, PngAtTheShippedSizeIsTheShippedPicture)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("total.png"));
    const PlanRun run = Plan(MapArgs(out));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QImage made(out);
    const QImage shipped(QStringLiteral(":/maps/totalfield.png"));
    ASSERT_EQ(made.size(), QSize(436, 284));
    EXPECT_TRUE(made.convertToFormat(QImage::Format_RGB888) ==
                shipped.convertToFormat(QImage::Format_RGB888));
    EXPECT_TRUE(ErrorLines(run.err).isEmpty()) << run.err.toStdString();
}

TEST(MapCommand, ADateBeyondTheModelIsDrawnWithAWarning)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("late.png"));
    QStringList args = MapArgs(out);
    args[4] = QStringLiteral("2031");
    const PlanRun run = Plan(args);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(QFile::exists(out));
    const QStringList lines = ErrorLines(run.err);
    ASSERT_EQ(lines.size(), 1) << run.err.toStdString();
    EXPECT_TRUE(lines[0].startsWith(QLatin1String("tylo-plan: warning: "))) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(QLatin1String("2031"))) << lines[0].toStdString();
}

TEST(MapCommand, LargerPngAndPdfHaveTheAskedSize)
{
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("big.PNG"));
    PlanRun run = Plan(MapArgs(png, {QStringLiteral("--size"), QStringLiteral("872x600")}));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QImage big(png);
    EXPECT_EQ(big.size(), QSize(872, 600));
    // The map is scaled whole (factor 2) and centred: the frame's corners
    // and the magnetic equator's red are there.
    EXPECT_EQ(qGray(big.pixel(2 * 26 - 1, 16 + 2 * 16 - 1)), qGray(qRgb(25, 25, 25)));
    int red = 0;
    for (int r = 0; r < big.height(); ++r)
        red += qRed(big.pixel(436, r)) > 180 && qGreen(big.pixel(436, r)) < 90;
    EXPECT_GE(red, 2);

    const QString pdf = dir.filePath(QStringLiteral("map.pdf"));
    run = Plan(MapArgs(pdf, {QStringLiteral("--size"), QStringLiteral("1308x852")}));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    EXPECT_TRUE(bytes.trimmed().endsWith("%%EOF"));
    EXPECT_TRUE(QString::fromLatin1(bytes).contains(
        QRegularExpression(QStringLiteral("/MediaBox \\[0 0 1308(\\.0*)? 852(\\.0*)?\\]"))));
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page "), 1);
}

TEST(MapCommand, BadArgumentsExit2WithOneLineAndNoFile)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("m.png"));
    const QString e = QStringLiteral("--element"), s = QStringLiteral("--size");
    const QStringList cases[] = {
        {QStringLiteral("map"), QStringLiteral("--out"), out},
        {QStringLiteral("map"), e, QStringLiteral("vertical"), QStringLiteral("--out"), out},
        {QStringLiteral("map"), e, QStringLiteral("total")},
        {QStringLiteral("map"), e, QStringLiteral("total"), QStringLiteral("--out"), dir.filePath(QStringLiteral("m.jpg"))},
        MapArgs(out, {s, QStringLiteral("400x284")}),
        MapArgs(out, {s, QStringLiteral("436x283")}),
        MapArgs(out, {s, QStringLiteral("100000x300")}),
        MapArgs(out, {s, QStringLiteral("436 x 284")}),
        MapArgs(out, {s, QStringLiteral("436x284x2")}),
        MapArgs(out, {s, QStringLiteral("-436x284")}),
        MapArgs(out, {QStringLiteral("--year"), QStringLiteral("soon")}),
        MapArgs(out, {QStringLiteral("--colour"), QStringLiteral("red")}),
        // A date at which the model gives no finite field: refused as every
        // command refuses it, not drawn as a map without contours.
        [&] {
            QStringList args = MapArgs(out);
            args[args.indexOf(QStringLiteral("--year")) + 1] = QStringLiteral("1e308");
            return args;
        }(),
    };
    for (const QStringList& args : cases) {
        const PlanRun run = Plan(args);
        EXPECT_EQ(run.exitCode, 2) << args.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(ErrorLines(run.err).size(), 1) << run.err.toStdString();
        EXPECT_TRUE(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot));
    }
}

TEST(MapCommand, UnwritableOutputExits1NamingItAndLeavesNothing)
{
    QTemporaryDir dir;
    // A folder where the file should go: the picture cannot replace it.
    const QString taken = dir.filePath(QStringLiteral("taken.png"));
    ASSERT_TRUE(QDir().mkdir(taken));
    // A path through a plain file: no folder can be made there.
    QFile plain(dir.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    for (const QString& out : {taken, dir.filePath(QStringLiteral("plain/map.pdf"))}) {
        const PlanRun run = Plan(MapArgs(out));
        EXPECT_EQ(run.exitCode, 1) << out.toStdString();
        const QStringList lines = ErrorLines(run.err);
        ASSERT_EQ(lines.size(), 1) << run.err.toStdString();
        EXPECT_TRUE(lines.front().contains(out)) << lines.front().toStdString();
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  (QStringList{QStringLiteral("plain"), QStringLiteral("taken.png")}));
        EXPECT_TRUE(QDir(taken).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot));
    }
}

// A picture that cannot be written whole is an error, and what stood at the
// path stays: an earlier file when the picture passes the file-size limit
// (PNG and PDF alike, with the system's reason and no encoder's chatter), a
// FIFO, a device node, a link to a file or to a device (neither written
// through nor replaced).
TEST(MapCommand, PictureThatCannotBeWrittenWholeExits1AndLeavesWhatWasThere)
{
    const QByteArray earlier("an earlier picture");
    const struct {
        const char* what;
        const char* name;
        rlim_t limit;
        const char* reason;
    } cases[] = {
        {"a PDF past the file-size limit", "map.pdf", 20000, "File too large"},
        {"a PNG past the file-size limit", "map.png", 20000, "File too large"},
        {"a FIFO", "fifo.png", 0, "not a regular file"},
        {"a device", "device.pdf", 0, "not a regular file"},
        {"a link to a file", "link.png", 0, "a symbolic link, not a regular file"},
        {"a link to a device", "link.pdf", 0, "a symbolic link, not a regular file"},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString out = dir.filePath(QString::fromLatin1(c.name));
        const std::string what = c.what;
        const QByteArray path = QFile::encodeName(out);
        const QByteArray target = QFile::encodeName(dir.filePath(QStringLiteral("target")));
        QStringList names{QString::fromLatin1(c.name)};
        if (what == "a FIFO") {
            ASSERT_EQ(mkfifo(path.constData(), 0600), 0);
        } else if (what == "a device" || what == "a link to a device") {
            const QByteArray node = what == "a device" ? path : target;
            if (mknod(node.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
                continue; // not allowed here (no root): nothing to try
        } else {
            QFile file(QFile::decodeName(what == "a link to a file" ? target : path));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(earlier);
        }
        if (what.rfind("a link", 0) == 0) {
            ASSERT_EQ(symlink(target.constData(), path.constData()), 0);
            names << QStringLiteral("target");
        }
        names.sort();

        // 872x600: a picture of some hundred kilobytes in either form.
        const PlanRun run = Plan(MapArgs(out, {QStringLiteral("--size"), QStringLiteral("872x600")}), c.limit);
        EXPECT_EQ(run.exitCode, 1) << c.what;
        const QStringList lines = ErrorLines(run.err);
        EXPECT_EQ(run.err.count(QLatin1Char('\n')), 1) << c.what << ": " << run.err.toStdString();
        ASSERT_EQ(lines.size(), 1) << c.what << ": " << run.err.toStdString();
        EXPECT_EQ(lines.front().toStdString(),
                  QStringLiteral("tylo-plan: cannot write %1: %2").arg(out, QLatin1String(c.reason)).toStdString());

        struct stat info{};
        ASSERT_EQ(lstat(path.constData(), &info), 0) << c.what;
        if (what == "a FIFO")
            EXPECT_TRUE(S_ISFIFO(info.st_mode)) << c.what;
        else if (what == "a device")
            EXPECT_TRUE(S_ISCHR(info.st_mode)) << c.what;
        else if (what.rfind("a link", 0) == 0)
            EXPECT_TRUE(S_ISLNK(info.st_mode)) << c.what;
        struct stat targetInfo{};
        if (what == "a link to a device")
            EXPECT_TRUE(stat(target.constData(), &targetInfo) == 0 && S_ISCHR(targetInfo.st_mode)) << c.what;
        if (what == "a link to a file" || what.find("limit") != std::string::npos) {
            QFile file(QFile::decodeName(what == "a link to a file" ? target : path));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), earlier) << c.what;
        }
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                             QDir::Name),
                  names)
            << c.what;
    }
}

// A model above the standard degree 12 costs the square of its degree at
// every node of the map's grid (degree 133: 12 s, degree 1000: 20 minutes):
// the picture commands say how long it will take, and finish.
TEST(MapCommand, AModelAboveDegree12SaysHowLongThePictureTakes)
{
    QTemporaryDir dir;
    QFile shipped(QStringLiteral(TYLO_TEST_DATA "/wmm/WMM.COF"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    QByteArray model;
    for (const QByteArray& line : shipped.readAll().split('\n'))
        if (!line.startsWith("9999") && !line.trimmed().isEmpty())
            model += line + '\n';
    for (int m = 0; m <= 13; ++m)
        model += QByteArray::number(13) + ' ' + QByteArray::number(m) + " 0.01 0.01 0.0 0.0\n";
    model += "999999999999999999999999999999999999999999999999\n";
    const QString path = dir.filePath(QStringLiteral("degree13.cof"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(model);
    file.close();

    const QStringList cases[] = {
        MapArgs(dir.filePath(QStringLiteral("map.png")), {QStringLiteral("--model"), path}),
        {QStringLiteral("diagram"), QStringLiteral("--lon"), QStringLiteral("10"), QStringLiteral("--lat"),
         QStringLiteral("50"), QStringLiteral("--heading"), QStringLiteral("0"), QStringLiteral("--sensor"),
         QStringLiteral("Generic"), QStringLiteral("--year"), QStringLiteral("2027.5"), QStringLiteral("--model"),
         path, QStringLiteral("--out"), dir.filePath(QStringLiteral("diagram.png"))},
    };
    for (const QStringList& args : cases) {
        const PlanRun run = Plan(args);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_TRUE(QFile::exists(args.back())) << args.back().toStdString();
        const QStringList lines = ErrorLines(run.err);
        ASSERT_EQ(lines.size(), 1) << run.err.toStdString();
        EXPECT_TRUE(lines[0].contains(QRegularExpression(QStringLiteral(
            "^tylo-plan: note: WMM-2025 has degree 13: the picture takes (less than a second|about \\d+ seconds)$"))))
            << lines[0].toStdString();
    }
}
