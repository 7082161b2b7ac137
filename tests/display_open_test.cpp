// Opening the display: with a display that is absent the view draws
// offscreen at once, with a line that says why; one that drops connections
// for a moment (a server resetting after its last client left) is tried again
// until it takes them, so restarts right after a stop all open.
#include "skyvane.h"
#include "skyvane/host/host_state.h"
#include "skyvane/host/lifecycle.h"
#include "support/dropping_display.h"
#include "support/output.h"
#include "support/private_display.h"
#include "support/run.h"
#include "support/sanitized.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <regex>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr double SETUP_PATIENCE_SECONDS = 60.0;

// One run from start to stop, and everything it printed.
std::string printed_by_one_run(int32_t& state) {
    return printed_by([&] {
        ASSERT_TRUE(start(320, 240));
        ASSERT_TRUE(wait_until([] { return view_state() != SKYVANE_VIEW_OPENING; },
                               SETUP_PATIENCE_SECONDS));
        state = view_state();
        ASSERT_TRUE(stop_eventually());
    });
}

// A display number that no server has and none takes while the test runs:
// its abstract name, which servers bind exclusively, is bound here and never
// listened on, and it has no socket file.
struct free_display_t {
    std::string name;
    int socket = -1;
};

bool reserve_free_display(free_display_t& display) {
    for (int number = 5000 + getpid() % 1000; number < 7000; ++number) {
        const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
        if (access(path.c_str(), F_OK) == 0)
            continue;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path + 1, path.data(), path.size());
        const socklen_t length =
            static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), length) == 0) {
            display = {":" + std::to_string(number), fd};
            return true;
        }
        if (fd >= 0)
            close(fd);
    }
    return false;
}

// With no display to open the view draws offscreen, and its first line says
// why.
std::string first_line(const std::string& printed) {
    return printed.substr(0, printed.find('\n'));
}

const std::string OFFSCREEN_LINE = "Drawing offscreen at 320 x 240, with no window and no input: ";

TEST(DisplayOpen, AMissingDisplayVariableDrawsOffscreenAtOnce) {
    unsetenv("DISPLAY");
    int32_t state = 0;
    const std::string printed = printed_by_one_run(state);
    EXPECT_EQ(state, SKYVANE_VIEW_OPEN) << printed;
    EXPECT_EQ(first_line(printed), OFFSCREEN_LINE + "DISPLAY is not set.");
}

// Where the client looks for the display's cookie: a file that holds one for
// any display (the private servers check none), as a session's does, or a
// file that is not there, as for a service or an account that never had a
// display. The client's look-up of a missing file sets errno, and a drop
// that fails no call of the client's own leaves it set.
struct authority_t {
    const char* name;
    bool cookie_file;
};

const authority_t COOKIE_FILE{"CookieFile", true}, NO_FILE{"NoFile", false};

struct dropping_t {
    const char* name;
    bool cookie_file;
    drop_t drop;
};

const dropping_t DROPPINGS[] = {
    {"CookieFileDroppedAtOnce", true, drop_t::AT_ONCE},
    {"CookieFileDroppedAfterRequest", true, drop_t::AFTER_REQUEST},
    {"NoFileDroppedAtOnce", false, drop_t::AT_ONCE},
    {"NoFileDroppedAfterRequest", false, drop_t::AFTER_REQUEST},
};

// Points XAUTHORITY as the case asks for the test, and back afterwards.
template <typename Case>
class WithAuthority : public ::testing::TestWithParam<Case> {
  protected:
    void SetUp() override {
        if (const char* set = std::getenv("XAUTHORITY"))
            before = set;
        const std::string cookie_entry = std::string("\xff\xff\0\0\0\0\0\x12", 8) +
                                         "MIT-MAGIC-COOKIE-1" + std::string("\0\x10", 2) +
                                         "0123456789abcdef";
        const std::string file = this->GetParam().cookie_file
                                     ? scratch.write("Xauthority", cookie_entry)
                                     : (scratch.path / "Xauthority").string();
        setenv("XAUTHORITY", file.c_str(), 1);
    }
    void TearDown() override {
        if (before)
            setenv("XAUTHORITY", before->c_str(), 1);
        else
            unsetenv("XAUTHORITY");
    }

  private:
    scratch_dir_t scratch;
    std::optional<std::string> before;
};

class DisplayOpenNoServer : public WithAuthority<authority_t> {};
class DisplayOpenDropping : public WithAuthority<dropping_t> {};

// Nothing listens there: no try is made again, so the line names no dropped
// connections.
TEST_P(DisplayOpenNoServer, IsNamedAndNotTriedAgain) {
    free_display_t display;
    ASSERT_TRUE(reserve_free_display(display));
    setenv("DISPLAY", display.name.c_str(), 1);
    int32_t state = 0;
    const std::string printed = printed_by_one_run(state);
    close(display.socket);
    EXPECT_EQ(state, SKYVANE_VIEW_OPEN) << printed;
    EXPECT_EQ(first_line(printed),
              OFFSCREEN_LINE + "the X display " + display.name + " cannot be opened.");
}

INSTANTIATE_TEST_SUITE_P(Authority, DisplayOpenNoServer, ::testing::Values(COOKIE_FILE, NO_FILE),
                         [](const auto& info) { return std::string(info.param.name); });

// Given up on only once the drops have gone on for longer than a reset takes
// (0.5 s), not taken for a display that is absent.
TEST_P(DisplayOpenDropping, EveryConnectionIsGivenUpOnWithWhatWasTried) {
    dropping_display_t display;
    ASSERT_TRUE(open_dropping_display(display, -1, GetParam().drop));
    int32_t state = 0;
    const std::string printed = printed_by_one_run(state);
    close_dropping_display(display);
    EXPECT_EQ(state, SKYVANE_VIEW_OPEN) << printed;
    EXPECT_TRUE(std::regex_match(
        first_line(printed),
        std::regex(OFFSCREEN_LINE + "the X display " + display.server.name +
                   " cannot be opened \\(it dropped [1-9][0-9]* more connections over "
                   "(0\\.[5-9]|[1-9][0-9]*\\.[0-9]) s\\)\\.")))
        << printed;
}

TEST_P(DisplayOpenDropping, AFewConnectionsThenOpensTheView) {
    dropping_display_t display;
    ASSERT_TRUE(open_dropping_display(display, 3, GetParam().drop));
    int32_t state = 0;
    const std::string printed = printed_by_one_run(state);
    close_dropping_display(display);
    EXPECT_EQ(display.dropped, 3);
    EXPECT_EQ(state, SKYVANE_VIEW_OPEN) << printed;
    EXPECT_EQ(printed.find("Cannot"), std::string::npos) << printed;
    EXPECT_EQ(printed.find(OFFSCREEN_LINE), std::string::npos) << printed;
}

INSTANTIATE_TEST_SUITE_P(Authority, DisplayOpenDropping, ::testing::ValuesIn(DROPPINGS),
                         [](const auto& info) { return std::string(info.param.name); });

// A server that resets when its last client leaves drops the connections
// made during the reset: a view restarted at once, as the only client, meets
// it in a few cycles of a hundred.
TEST(DisplayOpen, BackToBackRestartsOnADisplayThatResetsAllOpen) {
#if defined(SKYVANE_SANITIZED)
    constexpr int CYCLES = 30;
#else
    constexpr int CYCLES = 200;
#endif
    private_display_t display;
    server_options_t options;
    options.resets = true;
    ASSERT_TRUE(open_private_display(display, 640, 480, options));
    for (int cycle = 0; cycle < CYCLES; ++cycle) {
        int32_t state = 0;
        const std::string printed = printed_by_one_run(state);
        ASSERT_EQ(state, SKYVANE_VIEW_OPEN) << "cycle " << cycle << ":\n" << printed;
    }
    close_private_display(display);
}

} // namespace
