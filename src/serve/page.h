// The served view's page, compiled into the library from page.html: the
// library never reads it from a file.
#pragma once

#include <cstddef>

extern const char SERVE_PAGE[];
extern const size_t SERVE_PAGE_LENGTH;
