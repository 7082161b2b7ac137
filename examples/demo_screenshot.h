// The demo's --screenshot, taken from the X server.
#pragma once

#include <string>

// Saves this display's "Skyvane" window as a PNG with ImageMagick's import;
// false on failure.
bool save_window_png(const std::string& path);
