// The one table every benchmark writes its figures into.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// One line of the table. Cells are text so each row carries its own units;
// an empty cell has no meaning for that row.
struct row_t {
    std::string section;
    std::string subject;
    std::string samples;
    std::string rate;
    std::string p50;
    std::string p99;
    std::string max;
    std::string notes;
};

struct table_t {
    std::vector<row_t> rows;
    // Benchmarks that could not run; any makes the program fail.
    std::vector<std::string> errors;
};

// Rows grouped by section, sections in the order they first appeared.
void print_table(const table_t& table, std::FILE* out);

std::string format_seconds(double seconds);
std::string format_rate(double per_second, const char* unit);
std::string format_count(double count);
std::string format_bytes(double bytes);
std::string format_percent(double fraction);

// A row with the count, median, 99th percentile and largest of some timings.
row_t timing_row(const std::string& section, const std::string& subject,
                 const std::vector<double>& seconds, const std::string& note);
