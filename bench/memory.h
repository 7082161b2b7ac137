// This process's resident memory, for the memory rows of the table.
#pragma once

// Resident set size of this process in bytes, from /proc/self/statm.
double resident_bytes();
