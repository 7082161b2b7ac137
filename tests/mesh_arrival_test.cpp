// A mesh file that appears during a run.
#include "skyvane.h"
#include "support/live_view.h"
#include "support/place_point.h"
#include "support/scratch_dir.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The library runs from a directory whose mesh file only appears later.
class MeshArrival : public LiveView {
  protected:
    void SetUp() override {
        dir.enter_with_assets(false);
        LiveView::SetUp();
    }
    // Gives the current directory back only after the view has stopped.
    scratch_dir_t dir;
};

TEST_F(MeshArrival, PointsAppearOnceTheMeshFileIsPutInPlace) {
    place_point(orbit_centre(), glm::vec3(1, 0, 0));
    // Frames go on without the point while the file is missing.
    EXPECT_FALSE(wait_for_pixel(glm::vec2(400, 300), is_red, 0.5));
    fs::copy_file(fs::path(SKYVANE_SOURCE_DIR) / "assets" / "Icosphere.obj",
                  dir.path / "Icosphere.obj");
    EXPECT_TRUE(wait_for_pixel(glm::vec2(400, 300), is_red));
}

} // namespace
