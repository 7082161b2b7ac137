#include "skyvane.h"
#include "support/assets.h"
#include "support/live_view.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The library runs from a directory whose mesh file only appears later.
class MeshArrival : public LiveView {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("skyvane-mesh-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        copy_assets(dir, false);
        previous = fs::current_path();
        fs::current_path(dir);
        LiveView::SetUp();
    }
    void TearDown() override {
        LiveView::TearDown();
        fs::current_path(previous);
        fs::remove_all(dir);
    }
    fs::path dir;
    fs::path previous;
};

TEST_F(MeshArrival, PointsAppearOnceTheMeshFileIsPutInPlace) {
    const uint64_t slot = create_point(orbit_centre().x, orbit_centre().y, orbit_centre().z);
    set_color(slot, 1, 0, 0);
    // Frames go on without the point while the file is missing.
    EXPECT_FALSE(wait_for_pixel(glm::vec2(400, 300), is_red, 0.5));
    fs::copy_file(fs::path(SKYVANE_SOURCE_DIR) / "assets" / "Icosphere.obj", dir / "Icosphere.obj");
    EXPECT_TRUE(wait_for_pixel(glm::vec2(400, 300), is_red));
}

} // namespace
