#pragma once

// Resident set size of this process in bytes, from /proc/self/statm.
double resident_bytes();
