// The choice of the way points are drawn: as SKYVANE_RASTER asks, and on
// "auto" or unset from the renderer's name.
#include "raster/raster_way.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs choose_raster_way over pairs of a renderer's name and a requested way, and compares the
// answer with the way expected. An exact "gl" or "cpu" wins over any renderer in the table; other
// requests, such as "auto", null, empty or "CPU", fall back to the name. A software renderer then
// gives by_frame, and a hardware one or a null name gives gl.
TEST(RasterWay, EitherWayIsAskedForOrCpuRenderersDrawByFrame) {
    const struct {
        // "LLVM" alone does not mark a software renderer: the Radeon name contains it too and must
        // still give gl.
        const char* renderer;
        const char* asked;
        raster_way_t way;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", "auto", raster_way_t::by_frame},
        {"softpipe", "auto", raster_way_t::by_frame},
        {"Google SwiftShader", "auto", raster_way_t::by_frame},
        {"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero)), SwiftShader driver)", "auto",
         raster_way_t::by_frame},
        {"AMD Radeon RX 6800 (radeonsi, navi21, LLVM 15.0.6)", "auto", raster_way_t::gl},
        {"NVIDIA GeForce RTX 3090/PCIe/SSE2", "auto", raster_way_t::gl},
        {nullptr, "auto", raster_way_t::gl},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", nullptr, raster_way_t::by_frame},
        {"NVIDIA GeForce RTX 3090/PCIe/SSE2", nullptr, raster_way_t::gl},
        {"NVIDIA GeForce RTX 3090/PCIe/SSE2", "gl", raster_way_t::gl},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", "gl", raster_way_t::gl},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", "cpu", raster_way_t::cpu},
        {"NVIDIA GeForce RTX 3090/PCIe/SSE2", "cpu", raster_way_t::cpu},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", "", raster_way_t::by_frame},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", "CPU", raster_way_t::by_frame},
        {"AMD Radeon RX 6800 (radeonsi, navi21, LLVM 15.0.6)", "CPU", raster_way_t::gl},
    };
    for (const auto& c : cases) {
        // A std::string cannot be built from a null pointer, so null names and requests are
        // replaced for the trace.
        SCOPED_TRACE(std::string(c.renderer ? c.renderer : "(none)") + " / " +
                     (c.asked ? c.asked : "(unset)"));
        EXPECT_EQ(choose_raster_way(c.renderer, c.asked), c.way);
    }
}

} // namespace
