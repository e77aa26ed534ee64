// Makes the user manual "tylo.pdf" from its Markdown source (docs/manual/),
// at build time: Qt's own Markdown reader fills a text document, which is
// styled for print, paginated and written with Qt's PDF writer. No other
// package is needed, and nobody edits the PDF by hand.
//
// The pages are A4: a title page with the program's icon, the contents with
// page numbers, then the chapters, each on a new page, with the chapter's
// title at the head of every page and the page number at its foot. Headings,
// pictures and lines that end with a colon stay on the page of what follows
// them. Black text on white, grey rules and shading: it prints as well in
// black and white as in colour.
//
// Markdown conventions of the source: "# " starts a chapter, "## " a section;
// a paragraph that holds only a picture, "![caption](images/name.png)", shows
// it centred at its own pixel size (96 pixels per inch, at most the text
// width) with the caption below it.
//
// Usage: tylo_gen_manual <source.md> <icon.png> <version> <release date> <output.pdf>
// The output is written whole or not at all, and two runs on the same input
// give the same bytes: fonts in a fixed order, and the release's date
// (YYYY-MM-DD, from CHANGELOG.md) as the document's date, not the clock's.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QHashSeed>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QAbstractTextDocumentLayout>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int kDpi = 1200;                 // the PDF writer's units per inch
constexpr double kLayoutPixelsPerInch = 96;  // units of text format lengths; also
                                             // the screenshots' size on paper
constexpr double kMarginSideMm = 20, kMarginTopMm = 24, kMarginBottomMm = 22;

// Paragraphs of at most this many lines move to the next page whole.
constexpr int kShortParagraphLines = 5;

// Marks a block that holds a picture, which stays with its caption.
constexpr int kPictureBlock = QTextFormat::UserProperty + 1;

const char kSans[] = "Liberation Sans";
const char kMono[] = "Liberation Mono";

double Mm(double mm)
{
    return mm * kDpi / 25.4;
}

// The fonts from their files, so the manual does not depend on which font
// the machine would pick for a name (the build needs fonts-liberation).
void LoadFonts()
{
    const QString folder = QStringLiteral("/usr/share/fonts/truetype/liberation/");
    for (const char* name : {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf",
                             "LiberationSans-Italic.ttf", "LiberationSans-BoldItalic.ttf",
                             "LiberationMono-Regular.ttf", "LiberationMono-Bold.ttf"}) {
        if (QFontDatabase::addApplicationFont(folder + QLatin1String(name)) < 0)
            std::fprintf(stderr, "tylo_gen_manual: note: %s%s not found, using another font\n",
                         qPrintable(folder), name);
    }
}

QFont Font(const char* family, double points, bool bold = false, bool italic = false)
{
    QFont font(QString::fromLatin1(family));
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    return font;
}

struct Heading
{
    int level;
    QString text;
    int page; // 0-based page of the body
};

class Manual
{
public:
    Manual(QPdfWriter& writer, const QString& sourceFolder) : m_writer(writer), m_folder(sourceFolder)
    {
        m_bodyWidth = writer.width() - 2 * Mm(kMarginSideMm);
        m_bodyHeight = writer.height() - Mm(kMarginTopMm) - Mm(kMarginBottomMm);
    }

    bool Load(const QString& markdown);
    void Paginate();
    std::vector<Heading> Headings() const;
    int PageCount() const { return m_doc.pageCount(); }
    void DrawPage(QPainter& painter, int page) const;

private:
    void Style();
    bool LoadPictures(const QString& markdown);
    int PageOf(const QTextBlock& block, bool lastLine = false) const;

    QPdfWriter& m_writer;
    QString m_folder;
    QTextDocument m_doc;
    double m_bodyWidth = 0, m_bodyHeight = 0;
    QHash<QString, QString> m_captions; // picture path -> caption
};

bool Manual::Load(const QString& markdown)
{
    m_doc.documentLayout()->setPaintDevice(&m_writer);
    m_doc.setDocumentMargin(0);
    m_doc.setDefaultFont(Font(kSans, 10));
    m_doc.setPageSize(QSizeF(m_bodyWidth, m_bodyHeight));
    m_doc.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
    if (!LoadPictures(markdown))
        return false;
    Style();
    return true;
}

bool Manual::LoadPictures(const QString& markdown)
{
    static const QRegularExpression picture(QStringLiteral(R"(!\[([^\]]*)\]\(([^)\s]+)\))"));
    for (auto it = picture.globalMatch(markdown); it.hasNext();) {
        const auto match = it.next();
        m_captions.insert(match.captured(2), match.captured(1));
    }
    // Every picture's pixels go in as a resource under the name the text uses.
    for (QTextBlock block = m_doc.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isImageFormat())
                continue;
            const QString name = fragment.charFormat().toImageFormat().name();
            const QString path = QDir(m_folder).filePath(name);
            QImage image(path);
            if (image.isNull()) {
                std::fprintf(stderr, "tylo_gen_manual: cannot read the picture %s\n", qPrintable(path));
                return false;
            }
            m_doc.addResource(QTextDocument::ImageResource, QUrl(name), image);
        }
    }
    return true;
}

void Manual::Style()
{
    // The layout takes the lengths of formats (margins, rules, picture
    // sizes) in pixels at 96 per inch and scales them to the PDF's units;
    // only the page size is in the PDF's units.
    const double px = kLayoutPixelsPerInch / 72.0; // format pixels per point
    const double bodyWidth = m_bodyWidth * kLayoutPixelsPerInch / kDpi;
    QTextCursor cursor(&m_doc);
    bool first = true;
    std::vector<std::pair<QTextBlock, QString>> captions;

    for (QTextBlock block = m_doc.begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        cursor.setPosition(block.position());
        cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
        const int level = format.headingLevel();

        if (level > 0) {
            static const double sizes[] = {0, 20, 13.5, 11, 10};
            // The reader sizes headings by a size adjustment, which would
            // win over any point size.
            QTextCharFormat chars = block.begin().fragment().charFormat();
            chars.clearProperty(QTextFormat::FontSizeAdjustment);
            chars.setFont(Font(kSans, sizes[std::min(level, 4)], true));
            cursor.setCharFormat(chars);
            format.setTopMargin((level == 1 ? 0 : level == 2 ? 14 : 10) * px);
            format.setBottomMargin((level == 1 ? 14 : 5) * px);
            if (level == 1 && !first)
                format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            first = false;
        } else if (format.hasProperty(QTextFormat::BlockCodeFence) || format.nonBreakableLines()) {
            QTextCharFormat chars;
            chars.setFont(Font(kMono, 8.5));
            cursor.mergeCharFormat(chars);
            format.setBackground(QColor(0xee, 0xee, 0xee));
            format.setLeftMargin(8 * px);
            format.setTopMargin(0);
            format.setBottomMargin(0);
            // A code block is one block per line: space around the whole.
            if (!block.previous().blockFormat().hasProperty(QTextFormat::BlockCodeFence))
                format.setTopMargin(4 * px);
            if (!block.next().blockFormat().hasProperty(QTextFormat::BlockCodeFence))
                format.setBottomMargin(8 * px);
        } else {
            format.setTopMargin(0);
            format.setBottomMargin(6 * px);
            format.setLineHeight(118, QTextBlockFormat::ProportionalHeight);
        }

        // Inline code and pictures.
        bool onlyPicture = false;
        QString pictureName;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextCharFormat chars = fragment.charFormat();
            QTextCursor span(&m_doc);
            span.setPosition(fragment.position());
            span.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            if (chars.isImageFormat()) {
                QTextImageFormat image = chars.toImageFormat();
                const QImage pixels =
                    m_doc.resource(QTextDocument::ImageResource, QUrl(image.name())).value<QImage>();
                double width = pixels.width(), height = pixels.height();
                if (width > bodyWidth) {
                    height *= bodyWidth / width;
                    width = bodyWidth;
                }
                image.setWidth(width);
                image.setHeight(height);
                span.setCharFormat(image);
                onlyPicture = block.text().trimmed().size() == 1;
                pictureName = image.name();
            } else if (chars.fontFixedPitch() && level == 0 &&
                       !format.hasProperty(QTextFormat::BlockCodeFence)) {
                QTextCharFormat mono;
                mono.setFont(Font(kMono, 9));
                span.mergeCharFormat(mono);
            }
        }
        if (onlyPicture) {
            format.setAlignment(Qt::AlignHCenter);
            format.setLineHeight(100, QTextBlockFormat::ProportionalHeight);
            format.setProperty(kPictureBlock, true);
            format.setTopMargin(4 * px);
            format.setBottomMargin(2 * px);
            captions.emplace_back(block, m_captions.value(pictureName));
        }
        cursor.setBlockFormat(format);
    }

    // Captions below their pictures.
    for (const auto& [block, caption] : captions) {
        if (caption.isEmpty())
            continue;
        QTextCursor at(block);
        at.movePosition(QTextCursor::EndOfBlock);
        QTextBlockFormat format;
        format.setAlignment(Qt::AlignHCenter);
        format.setBottomMargin(10 * px);
        QTextCharFormat chars;
        chars.setFont(Font(kSans, 9, false, true));
        at.insertBlock(format, chars);
        at.insertText(caption);
    }

    // Tables: thin grey rules, the header row shaded.
    for (QTextFrame* frame : m_doc.rootFrame()->childFrames()) {
        auto* table = qobject_cast<QTextTable*>(frame);
        if (!table)
            continue;
        QTextTableFormat format = table->format();
        format.setBorder(0.6 * px);
        format.setBorderBrush(QColor(0x80, 0x80, 0x80));
        format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        format.setBorderCollapse(true);
        format.setCellPadding(3 * px);
        format.setCellSpacing(0);
        format.setTopMargin(2 * px);
        format.setBottomMargin(8 * px);
        format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        table->setFormat(format);
        // Collapsed borders are drawn from the cells' own.
        for (int row = 0; row < table->rows(); ++row)
            for (int column = 0; column < table->columns(); ++column) {
                QTextTableCell cell = table->cellAt(row, column);
                QTextTableCellFormat cellFormat = cell.format().toTableCellFormat();
                cellFormat.setBorder(0.6 * px);
                cellFormat.setBorderBrush(QColor(0x80, 0x80, 0x80));
                cellFormat.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
                if (row == 0) {
                    cellFormat.setBackground(QColor(0xe4, 0xe4, 0xe4));
                    cellFormat.setFontWeight(QFont::Bold);
                }
                cell.setFormat(cellFormat);
            }
        for (int row = 0; row < table->rows(); ++row)
            for (int column = 0; column < table->columns(); ++column) {
                const QTextTableCell cell = table->cellAt(row, column);
                for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it) {
                    QTextBlock block = it.currentBlock();
                    QTextCursor c(block);
                    QTextBlockFormat f = block.blockFormat();
                    f.setBottomMargin(0);
                    f.setLineHeight(100, QTextBlockFormat::ProportionalHeight);
                    c.setBlockFormat(f);
                }
            }
    }
}

int Manual::PageOf(const QTextBlock& block, bool lastLine) const
{
    // In document coordinates, table cells included; the top of the first
    // (or the last) line decides the page.
    const QRectF rect = m_doc.documentLayout()->blockBoundingRect(block);
    const QTextLayout* layout = block.layout();
    double lineTop = 0;
    if (layout && layout->lineCount())
        lineTop = layout->lineAt(lastLine ? layout->lineCount() - 1 : 0).y();
    return static_cast<int>(std::floor((rect.top() + lineTop + 1) / m_bodyHeight));
}

void Manual::Paginate()
{
    // A heading, a picture or a line that leads in with a colon starts a new
    // page when what follows it would not stand on the same page; so does a
    // short paragraph that would be split.
    for (int pass = 0; pass < 500; ++pass) {
        bool moved = false;
        for (QTextBlock block = m_doc.begin(); block.isValid(); block = block.next()) {
            const QTextBlock next = block.next();
            if (!next.isValid())
                break;
            const QTextBlockFormat format = block.blockFormat();
            const bool keep = format.headingLevel() > 0 || format.boolProperty(kPictureBlock) ||
                              block.text().trimmed().endsWith(QLatin1Char(':'));
            if (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
                continue;
            // A short paragraph is not split over two pages.
            const bool split = m_doc.frameAt(block.position()) == m_doc.rootFrame() &&
                               block.layout()->lineCount() <= kShortParagraphLines &&
                               PageOf(block, true) > PageOf(block);
            if (split || (keep && PageOf(next) > PageOf(block))) {
                QTextCursor cursor(block);
                QTextBlockFormat broken = format;
                broken.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
                cursor.setBlockFormat(broken);
                moved = true;
                break; // lay out again from here
            }
        }
        if (!moved)
            return;
    }
}

std::vector<Heading> Manual::Headings() const
{
    std::vector<Heading> out;
    for (QTextBlock block = m_doc.begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        if (level == 1 || level == 2)
            out.push_back({level, block.text(), PageOf(block)});
    }
    return out;
}

void Manual::DrawPage(QPainter& painter, int page) const
{
    painter.save();
    painter.translate(Mm(kMarginSideMm), Mm(kMarginTopMm) - page * m_bodyHeight);
    QAbstractTextDocumentLayout::PaintContext context;
    // A picture that starts the next page may begin a hair above its top;
    // keep that hair off this page.
    context.clip = QRectF(0, page * m_bodyHeight, m_bodyWidth, m_bodyHeight - kDpi / 72.0);
    context.palette.setColor(QPalette::Text, Qt::black);
    painter.setClipRect(context.clip);
    m_doc.documentLayout()->draw(&painter, context);
    painter.restore();
}

// ---- The pages around the body

void DrawTitlePage(QPainter& p, const QPdfWriter& writer, const QImage& icon, const QString& version)
{
    const double w = writer.width();
    const double iconSide = Mm(48);
    p.drawImage(QRectF((w - iconSide) / 2, Mm(50), iconSide, iconSide), icon);
    const auto centred = [&](double top, const QFont& font, const QString& text) {
        p.setFont(font);
        p.drawText(QRectF(0, top, w, Mm(20)), Qt::AlignHCenter | Qt::AlignTop, text);
    };
    p.setPen(Qt::black);
    centred(Mm(112), Font(kSans, 40, true), QStringLiteral("Tylo"));
    centred(Mm(132), Font(kSans, 18), QStringLiteral("User manual"));
    centred(Mm(150), Font(kSans, 12),
            QStringLiteral("Sensor mountings for magnetic surveys with cesium-vapour magnetometers"));
    centred(writer.height() - Mm(50), Font(kSans, 10),
            QStringLiteral("Version %1   \u00b7   Field model WMM2025, valid 2025.0 to 2030.0").arg(version));
}

// Puts the release's date, midnight UTC, in place of the time the PDF writer
// took from the clock, "/CreationDate (D:YYYYMMDDhhmmssZ)": the same number
// of bytes, so the file's cross-reference offsets stay right. False when the
// file cannot be read or written or holds no such date.
bool StampDocumentDate(const QString& path, const QByteArray& date)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = file.readAll();
    static const QRegularExpression stamp(QStringLiteral("/CreationDate \\(D:\\d{14}Z\\)"));
    const QRegularExpressionMatch match = stamp.match(QString::fromLatin1(bytes));
    if (!match.hasMatch())
        return false;
    QByteArray digits = date;
    digits.replace('-', "");
    digits += "000000";
    const qsizetype at = match.capturedStart() + qsizetype(sizeof("/CreationDate (D:") - 1);
    bytes.replace(at, digits.size(), digits);
    return file.seek(0) && file.write(bytes) == bytes.size() && file.flush();
}

// The contents, as many pages as they take; returns the number of pages.
// bodyStart is the page number (1-based) of the body's first page.
int DrawContents(QPdfWriter* writer, QPainter* p, const std::vector<Heading>& headings, int bodyStart,
                 double pageHeight)
{
    const double left = Mm(kMarginSideMm), right = writer->width() - Mm(kMarginSideMm);
    const double top = Mm(kMarginTopMm), bottom = pageHeight - Mm(kMarginBottomMm);
    const QFont chapter = Font(kSans, 11, true), section = Font(kSans, 10);
    const double chapterStep = Mm(7.5), sectionStep = Mm(5.0);
    int pages = 1;
    double y = top + Mm(14);
    if (p) {
        p->setFont(Font(kSans, 20, true));
        p->drawText(QPointF(left, top + Mm(7)), QStringLiteral("Contents"));
    }
    for (const Heading& h : headings) {
        const double step = h.level == 1 ? chapterStep : sectionStep;
        if (y + step > bottom) {
            ++pages;
            y = top;
            if (p)
                writer->newPage();
        }
        y += step;
        if (!p)
            continue;
        const QFont& font = h.level == 1 ? chapter : section;
        p->setFont(font);
        const double indent = h.level == 1 ? 0 : Mm(6);
        const QString number = QString::number(bodyStart + h.page);
        const QFontMetricsF metrics(font, writer);
        const double textRight = left + indent + metrics.horizontalAdvance(h.text);
        const double numberLeft = right - metrics.horizontalAdvance(number);
        p->drawText(QPointF(left + indent, y), h.text);
        p->drawText(QPointF(numberLeft, y), number);
        // Dotted leaders from the title to its page number.
        QPen dots(QColor(0x60, 0x60, 0x60), Mm(0.25), Qt::DotLine);
        p->setPen(dots);
        if (numberLeft - textRight > Mm(6))
            p->drawLine(QPointF(textRight + Mm(2), y), QPointF(numberLeft - Mm(2), y));
        p->setPen(Qt::black);
    }
    return pages;
}

void DrawHeadAndFoot(QPainter& p, const QPdfWriter& writer, const QString& chapter, int pageNumber)
{
    const double left = Mm(kMarginSideMm), right = writer.width() - Mm(kMarginSideMm);
    const double headRule = Mm(kMarginTopMm) - Mm(7);
    const QFont font = Font(kSans, 8.5);
    p.setFont(font);
    p.setPen(QColor(0x40, 0x40, 0x40));
    const QRectF head(left, headRule - Mm(6), right - left, Mm(5));
    p.drawText(head, Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("Tylo user manual"));
    p.drawText(head, Qt::AlignRight | Qt::AlignBottom, chapter);
    p.setPen(QPen(QColor(0x80, 0x80, 0x80), Mm(0.2)));
    p.drawLine(QPointF(left, headRule), QPointF(right, headRule));
    p.setPen(QColor(0x40, 0x40, 0x40));
    const QRectF foot(left, writer.height() - Mm(kMarginBottomMm) + Mm(8), right - left, Mm(6));
    p.drawText(foot, Qt::AlignHCenter | Qt::AlignTop, QString::number(pageNumber));
    p.setPen(Qt::black);
}

} // namespace

int main(int argc, char** argv)
{
    // No display is needed: the offscreen platform gives fonts and painting.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The PDF writer keeps its fonts in a hash: with a fixed seed they are
    // written in the same order on every run. The writer stamps the document
    // with the clock's time in the local zone, in UTC a date of fixed length,
    // which StampDocumentDate then replaces.
    QHashSeed::setDeterministicGlobalSeed();
    qputenv("TZ", "UTC");
    QGuiApplication app(argc, argv);
    if (argc != 6 || !QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d$")).match(QString::fromLatin1(argv[4])).hasMatch()) {
        std::fprintf(stderr, "usage: tylo_gen_manual <source.md> <icon.png> <version> <YYYY-MM-DD> <output.pdf>\n");
        return 2;
    }
    const QString sourcePath = QString::fromLocal8Bit(argv[1]);
    const QImage icon(QString::fromLocal8Bit(argv[2]));
    const QString version = QString::fromLocal8Bit(argv[3]);
    const QByteArray releaseDate(argv[4]);
    const QString output = QString::fromLocal8Bit(argv[5]);
    LoadFonts();

    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "tylo_gen_manual: cannot read %s\n", argv[1]);
        return 1;
    }
    const QString markdown = QString::fromUtf8(source.readAll());
    if (icon.isNull()) {
        std::fprintf(stderr, "tylo_gen_manual: cannot read the icon %s\n", argv[2]);
        return 1;
    }

    const QString partial = output + QStringLiteral(".part");
    bool ok = false;
    {
        QPdfWriter writer(partial);
        writer.setResolution(kDpi);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setTitle(QStringLiteral("Tylo user manual"));
        writer.setCreator(QStringLiteral("tylo_gen_manual"));

        Manual manual(writer, QFileInfo(sourcePath).absolutePath());
        if (manual.Load(markdown)) {
            manual.Paginate();
            const std::vector<Heading> headings = manual.Headings();
            const double pageHeight = writer.height();
            const int contentsPages = DrawContents(&writer, nullptr, headings, 0, pageHeight);
            const int bodyStart = 2 + contentsPages; // 1-based number of the body's first page

            QPainter painter;
            if (painter.begin(&writer)) {
                DrawTitlePage(painter, writer, icon,
                              version + QStringLiteral(" (%1)").arg(QString::fromLatin1(releaseDate)));
                writer.newPage();
                DrawContents(&writer, &painter, headings, bodyStart, pageHeight);
                QString chapter;
                std::size_t next = 0;
                for (int page = 0; page < manual.PageCount(); ++page) {
                    writer.newPage();
                    for (; next < headings.size() && headings[next].page <= page; ++next)
                        if (headings[next].level == 1)
                            chapter = headings[next].text;
                    DrawHeadAndFoot(painter, writer, chapter, bodyStart + page);
                    manual.DrawPage(painter, page);
                }
                ok = painter.end();
            }
        }
    }
    ok = ok && StampDocumentDate(partial, releaseDate);
    if (!ok || !QFileInfo(partial).size() ||
        (QFile::exists(output) && !QFile::remove(output)) || !QFile::rename(partial, output)) {
        QFile::remove(partial);
        std::fprintf(stderr, "tylo_gen_manual: cannot write %s\n", qPrintable(output));
        return 1;
    }
    return 0;
}
