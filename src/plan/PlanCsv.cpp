#include "plan/PlanCsv.h"

#include "core/common/NumberText.h"
#include "plan/PlanOptions.h"
#include "plan/PlanProgress.h"

#include <csv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

constexpr std::size_t kBlockBytes = 1 << 16;
constexpr std::size_t kUnknown = static_cast<std::size_t>(-1);

// What libcsv's callbacks fill: the fields of one record, and whether the
// record has ended.
struct Feed
{
    CsvRecord& record;
    bool ended = false;
};

void OnField(void* text, std::size_t length, void* data)
{
    // libcsv hands an empty field as a null pointer before its buffer exists.
    static_cast<Feed*>(data)->record.fields.emplace_back(length ? static_cast<const char*>(text) : "", length);
}

void OnRecordEnd(int, void* data)
{
    static_cast<Feed*>(data)->ended = true;
}

// A cell in a one-line message: quoted, its control characters shown as
// escapes (a NUL would end the message there, a line break split it), cut
// short when long.
std::string Shown(const std::string& cell)
{
    std::string text = "\"";
    for (char c : cell.substr(0, 40)) {
        if (c == '\0')
            text += "\\0";
        else if (c == '\n')
            text += "\\n";
        else if (c == '\r')
            text += "\\r";
        else if (c == '\t')
            text += "\\t";
        else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            text += FormatC("\\x%02x", static_cast<unsigned>(static_cast<unsigned char>(c)));
        else
            text += c;
    }
    return text + (cell.size() > 40 ? "...\"" : "\"");
}

std::string AndList(const std::vector<std::string>& names)
{
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    return text;
}

} // namespace

CsvReader::CsvReader(std::FILE* file) : m_file(file), m_parser(new csv_parser), m_buffer(kBlockBytes)
{
    // Strict, as RFC 4180: a quote stands only around a whole field or
    // doubled inside one. Laxer reading would take a stray quote as the start
    // of a field and silently run the rows after it into that field; and a
    // quoted field still open at the end is an error, not a field.
    if (csv_init(m_parser.get(), CSV_STRICT | CSV_STRICT_FINI) != 0)
        throw DataError{"cannot read the CSV input: out of memory"};
}

CsvReader::~CsvReader()
{
    csv_free(m_parser.get());
}

bool CsvReader::Fill()
{
    errno = 0;
    m_len = std::fread(m_buffer.data(), 1, m_buffer.size(), m_file);
    m_pos = 0;
    m_nextLf = kUnknown;
    if (m_len == 0 && std::ferror(m_file)) {
        CheckInterrupt(); // a read that Ctrl-C broke off
        throw DataError{std::string("cannot read the input: ") + std::strerror(errno ? errno : EIO)};
    }
    return m_len > 0;
}

bool CsvReader::ReadLine()
{
    m_line.clear();
    m_lineEnd.clear();
    for (;;) {
        if (m_pos == m_len && !Fill()) {
            if (m_line.empty())
                return false;
            break; // the last line has no end
        }
        // The next LF is looked for once per block, not once per line, so
        // that a file of lone CRs is read in linear time.
        if (m_nextLf == kUnknown || m_nextLf < m_pos) {
            const void* lf = std::memchr(m_buffer.data() + m_pos, '\n', m_len - m_pos);
            m_nextLf = lf ? static_cast<const char*>(lf) - m_buffer.data() : m_len;
        }
        const char* start = m_buffer.data() + m_pos;
        const void* cr = std::memchr(start, '\r', m_nextLf - m_pos);
        const std::size_t end = cr ? static_cast<const char*>(cr) - m_buffer.data() : m_nextLf;
        m_line.append(start, end - m_pos);
        if (m_line.size() > kMaxRecordBytes)
            Fail(FormatC("line %ld: a line longer than %zu bytes", m_lineNumber + 1, kMaxRecordBytes));
        m_pos = end;
        if (end == m_len)
            continue;
        ++m_pos;
        if (m_buffer[end] == '\n') {
            m_lineEnd = "\n";
        } else if ((m_pos < m_len || Fill()) && m_buffer[m_pos] == '\n') {
            ++m_pos;
            m_lineEnd = "\r\n";
        } else {
            m_lineEnd = "\r";
        }
        break;
    }
    if (++m_lineNumber == 1 && m_line.rfind("\xEF\xBB\xBF", 0) == 0)
        m_line.erase(0, 3);
    return true;
}

bool CsvReader::Next(CsvRecord& record)
{
    csv_parser* parser = m_parser.get();
    const auto parse = [&](const std::string& text, Feed& feed) {
        if (csv_parse(parser, text.data(), text.size(), OnField, OnRecordEnd, &feed) == text.size())
            return;
        if (csv_error(parser) == CSV_EPARSE)
            Fail(FormatC("line %ld: a stray quote; a field that holds quotes is quoted whole, with each of "
                         "its quotes doubled",
                         m_lineNumber));
        throw DataError{std::string("cannot read the CSV input: ") + csv_strerror(csv_error(parser))};
    };
    const auto finish = [&](Feed& feed) {
        if (csv_fini(parser, OnField, OnRecordEnd, &feed) != 0)
            Fail(FormatC("line %ld: a quoted field is not closed", record.line));
    };
    for (;;) {
        record.fields.clear();
        record.text.clear();
        Feed feed{record};
        std::string previousEnd;
        while (!feed.ended) {
            if (!ReadLine()) {
                if (record.text.empty() && previousEnd.empty())
                    return false;
                finish(feed); // the input ended inside a quoted field
                break;
            }
            if (previousEnd.empty()) {
                // A blank line between records, or one of only spaces and
                // tabs, which would otherwise open a record that the next
                // line continues.
                if (m_line.find_first_not_of(" \t") == std::string::npos)
                    continue;
                record.line = m_lineNumber;
                if (!m_separator) {
                    const bool semicolons = m_line.find(';') != std::string::npos &&
                                            m_line.find(',') == std::string::npos;
                    m_separator = semicolons ? ';' : ',';
                    csv_set_delim(parser, static_cast<unsigned char>(m_separator));
                }
            }
            record.text += previousEnd;
            record.text += m_line;
            if (record.text.size() > kMaxRecordBytes)
                Fail(FormatC("line %ld: a record longer than %zu bytes; is a quoted field not closed?",
                             record.line, kMaxRecordBytes));
            parse(m_line, feed);
            if (m_lineEnd.empty())
                finish(feed);
            else
                parse(m_lineEnd, feed);
            previousEnd = m_lineEnd;
        }
        if (record.text.find_first_not_of(" \t") != std::string::npos)
            return true;
    }
}

CsvTable::CsvTable(std::FILE* file, const std::vector<std::string>& required, const std::vector<std::string>& known)
    : m_reader(file)
{
    if (!m_reader.Next(m_header))
        Fail("the CSV input is empty: it needs a header naming " + AndList(required));
    for (const std::string& field : m_header.fields)
        m_names.push_back(HeaderName(field));
    for (const std::vector<std::string>* list : {&required, &known})
        for (const std::string& name : *list)
            if (std::count(m_names.begin(), m_names.end(), name) > 1)
                Fail("the CSV header names " + name + " twice");
    for (const std::string& name : required)
        if (Column(name) < 0)
            Fail("the CSV header must name " + AndList(required));
}

std::string CsvTable::HeaderWith(const std::vector<std::string>& names) const
{
    std::string text = m_header.text;
    for (const std::string& name : names)
        text += Separator() + CsvField(name, Separator());
    return text;
}

int CsvTable::Column(const std::string& name) const
{
    const auto it = std::find(m_names.begin(), m_names.end(), name);
    return it == m_names.end() ? -1 : static_cast<int>(it - m_names.begin());
}

bool CsvTable::Next()
{
    if (!m_reader.Next(m_row))
        return false;
    if (m_row.fields.size() != m_header.fields.size())
        Fail(Where() + FormatC("%zu field%s where the header has %zu", m_row.fields.size(),
                               m_row.fields.size() == 1 ? "" : "s", m_header.fields.size()));
    return true;
}

std::string CsvTable::Where() const
{
    return FormatC("line %ld: ", m_row.line);
}

std::optional<double> CsvTable::Number(int column, const char* name) const
{
    if (column < 0)
        return std::nullopt;
    const std::string& cell = m_row.fields[static_cast<std::size_t>(column)];
    if (cell.find_first_not_of(" \t") == std::string::npos)
        return std::nullopt;
    std::optional<double> value;
    if (Separator() == ';') {
        std::string decimal = cell;
        const auto digit = [](char c) { return c >= '0' && c <= '9'; };
        for (std::size_t i = 1; i + 1 < decimal.size(); ++i)
            if (decimal[i] == ',' && digit(decimal[i - 1]) && digit(decimal[i + 1]))
                decimal[i] = '.';
        value = ParseNumber(decimal);
    } else {
        value = ParseNumber(cell);
    }
    if (!value)
        Fail(Where() + name + " " + Shown(cell) + " is not a number");
    return value;
}

std::string CsvTable::NumberField(const char* format, double value) const
{
    return NumberField(FormatC(format, value));
}

std::string CsvTable::NumberField(std::string text) const
{
    if (Separator() == ';')
        std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

double CsvTable::Required(int column, const char* name) const
{
    const std::optional<double> value = Number(column, name);
    if (!value)
        Fail(Where() + "no " + name);
    return *value;
}

std::string HeaderName(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    const std::size_t begin = text.find_first_not_of(" \t");
    const std::size_t end = text.find_last_not_of(" \t");
    return begin == std::string::npos ? std::string() : text.substr(begin, end - begin + 1);
}

std::string CsvField(const std::string& text, char separator)
{
    const char special[] = {separator, '"', '\r', '\n', '\0'};
    if (text.find_first_of(special) == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::string CsvTable::Text(int column) const
{
    if (column < 0 || static_cast<std::size_t>(column) >= m_row.fields.size())
        return {};
    const std::string& cell = m_row.fields[static_cast<std::size_t>(column)];
    const std::size_t first = cell.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return cell.substr(first, cell.find_last_not_of(" \t") - first + 1);
}
