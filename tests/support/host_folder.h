// A folder of the test's own holding the library's files and a copy of the
// library, from which the probe host, a minimal C host, runs: what a real
// host sees on standard output, with those files intact, broken or moved.
#pragma once

#include "support/assets.h"
#include "support/printed_lines.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

class HostFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = scratch.path;
        copy_assets(dir, true);
        library_dir = dir;
        std::filesystem::copy_file(SKYVANE_LIBRARY_PATH,
                                   library_dir /
                                       std::filesystem::path(SKYVANE_LIBRARY_PATH).filename());
        run_dir = dir;
    }

    // Everything the probe prints on standard output, run from `run_dir`
    // with the copy of the library in `library_dir`, whose folder is the
    // library's own. `environment` is put before the command, e.g.
    // "SKYVANE_RASTER=gl ".
    std::string run_probe(int width, int height, double seconds,
                          const std::string& environment = "") const {
        return command_output("cd '" + run_dir.string() + "' && " + environment +
                              "LD_LIBRARY_PATH='" + library_dir.string() +
                              "' '" SKYVANE_PROBE_PATH "' " + std::to_string(width) + " " +
                              std::to_string(height) + " " + std::to_string(seconds));
    }

    scratch_dir_t scratch;
    std::filesystem::path dir, library_dir, run_dir;
};
