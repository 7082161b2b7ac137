// The benchmarks' table of figures, printed by section.
#include "table.h"

#include "stats.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Benchmark figures become short text cells here and are printed as a Markdown-style table. The
// format functions choose a unit and precision by magnitude, and timing_row joins them with
// summarize to fill a row from raw seconds. print_table needs every row before it prints anything,
// because column widths come from the longest cell.
constexpr size_t COLUMNS = 8;
using cells_t = std::array<std::string, COLUMNS>;

// The order here must match the header cells in print_table, and print_line's choice of
// left-aligned columns depends on it too.
cells_t cells_of(const row_t& row) {
    return {row.section, row.subject, row.samples, row.rate, row.p50, row.p99, row.max, row.notes};
}

// The format must hold exactly one conversion, for a double.
std::string printed(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Three significant digits are as many as any of these figures can carry.
std::string scaled(double value, const char* unit) {
    // The sign is dropped only to choose the precision, so -12.34 prints with one decimal just as
    // 12.34 does.
    const double magnitude = std::fabs(value);
    const char* format = magnitude >= 100 ? "%.0f %s" : magnitude >= 10 ? "%.1f %s" : "%.2f %s";
    char text[64];
    std::snprintf(text, sizeof text, format, value, unit);
    return text;
}

} // namespace

void print_table(const table_t& table, std::FILE* out) {
    std::vector<std::string> sections;
    for (const row_t& row : table.rows)
        if (std::find(sections.begin(), sections.end(), row.section) == sections.end())
            sections.push_back(row.section);

    std::vector<cells_t> lines;
    lines.push_back({"section", "case", "n", "rate", "p50", "p99", "max", "notes"});
    // One pass over the rows per section brings scattered rows of a section together and keeps
    // their order within it.
    for (const std::string& section : sections)
        for (const row_t& row : table.rows)
            if (row.section == section)
                lines.push_back(cells_of(row));

    // Widths start at zero and the header is measured with the rows, so a column is at least as
    // wide as its title.
    std::array<size_t, COLUMNS> widths{};
    for (const cells_t& line : lines)
        for (size_t c = 0; c < COLUMNS; ++c)
            widths[c] = std::max(widths[c], line[c].size());

    // Text columns are left-aligned, figures right-aligned.
    auto print_line = [&](const cells_t& line) {
        for (size_t c = 0; c < COLUMNS; ++c) {
            const int width = static_cast<int>(widths[c]);
            const bool text = c < 2 || c == COLUMNS - 1;
            std::fprintf(out, text ? "| %-*s " : "| %*s ", width, line[c].c_str());
        }
        std::fprintf(out, "|\n");
    };
    auto print_rule = [&] {
        // The extra 2 covers the spaces that print_line puts on both sides of a cell.
        for (size_t c = 0; c < COLUMNS; ++c)
            std::fprintf(out, "|%s", std::string(widths[c] + 2, '-').c_str());
        std::fprintf(out, "|\n");
    };

    // The header is in place even when the table has no rows, so front() is valid and an empty
    // table prints its header and rule.
    print_line(lines.front());
    print_rule();
    for (size_t i = 1; i < lines.size(); ++i)
        print_line(lines[i]);
}

// The unit is the largest that leaves at least 1 before the decimal point: 0.0025 gives "2.50 ms".
// Anything below a microsecond, zero included, is shown in ns.
std::string format_seconds(double seconds) {
    const double magnitude = std::fabs(seconds);
    if (magnitude >= 1.0)
        return scaled(seconds, "s");
    if (magnitude >= 1e-3)
        return scaled(seconds * 1e3, "ms");
    if (magnitude >= 1e-6)
        return scaled(seconds * 1e6, "us");
    return scaled(seconds * 1e9, "ns");
}

std::string format_rate(double per_second, const char* unit) {
    std::string text = format_count(per_second);
    return text + " " + unit;
}

// 12,500,000 gives "12.5M", 2,000,000 gives "2000k" and 56,987 gives "57k". Below 100 a decimal
// appears only for a fractional count, so 7 stays "7" and 2.5 stays "2.5".
std::string format_count(double count) {
    if (count >= 1e7)
        return printed("%.1fM", count / 1e6);
    if (count >= 1e4)
        return printed("%.0fk", count / 1e3);
    if (count >= 100 || count == std::floor(count))
        return printed("%.0f", count);
    return printed("%.1f", count);
}

std::string format_bytes(double bytes) {
    if (bytes >= 1024.0 * 1024.0)
        return scaled(bytes / (1024.0 * 1024.0), "MiB");
    if (bytes >= 1024.0)
        return scaled(bytes / 1024.0, "KiB");
    return printed("%.0f B", bytes);
}

// Takes a fraction, not a percentage: 0.125 gives "12.5%".
std::string format_percent(double fraction) {
    return printed("%.1f%%", fraction * 100.0);
}

row_t timing_row(const std::string& section, const std::string& subject,
                 const std::vector<double>& seconds, const std::string& note) {
    // No timings give a row with n of 0 and "0.00 ns" in the time cells. The rate cell stays empty
    // in every case.
    const summary_t s = summarize(seconds);
    return row_t{section,
                 subject,
                 format_count(static_cast<double>(s.count)),
                 "",
                 format_seconds(s.p50),
                 format_seconds(s.p99),
                 format_seconds(s.max),
                 note};
}
