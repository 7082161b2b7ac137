// serve_view's answers and lines, SKYVANE_SERVE, the addresses it reads and
// the page's messages it lets through. The page itself is tested in a real
// browser (tests/browser).
#include "serve/address.h"
#include "serve/viewer_message.h"
#include "skyvane.h"
#include "skyvane/shared/viewer_input.h"
#include "support/output.h"
#include "support/run.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstdlib>
#include <netinet/in.h>
#include <regex>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

// Tests serving the view from the inside out: first the parsers for addresses and page messages,
// then the queue that holds viewer input, and last serve_view on a running view. The parser tests
// are tables of text and expected result and need no view. The ServeView tests start a real run
// offscreen, capture what the library prints and compare it with the URL written to the caller's
// buffer. The input queue, the run and the environment variables belong to the whole process, so
// the tests clear, stop or unset them around their own use.
struct address_case_t {
    const char* text;
    bool valid;
    // Host and port are compared only for valid rows; refused rows hold "" and 0 as fillers.
    const char* host;
    int port;
};

// The refused rows each break one rule or more: a port above 65535, with a leading zero, a sign or
// a space, or missing; an IPv4 host without exactly four parts up to 255; an IPv6 host without
// brackets; a host name instead of a number.
TEST(ServeAddress, ReadsHostAndPortAndNothingElse) {
    const std::vector<address_case_t> cases = {
        {"127.0.0.1:8765", true, "127.0.0.1", 8765},
        {"0.0.0.0:0", true, "0.0.0.0", 0},
        {"10.1.2.255:65535", true, "10.1.2.255", 65535},
        {"[::1]:8765", true, "[::1]", 8765},
        {"[fe80::1:2]:80", true, "[fe80::1:2]", 80},
        {"127.0.0.1:65536", false, "", 0},
        {"127.0.0.1:", false, "", 0},
        {"127.0.0.1:08", false, "", 0},
        {"127.0.0.1:-1", false, "", 0},
        {"127.0.0.1: 80", false, "", 0},
        {"127.0.0.1", false, "", 0},
        {"127.0.0:80", false, "", 0},
        {"127.0.0.256:80", false, "", 0},
        {"127.0.0.1.1:80", false, "", 0},
        {"localhost:80", false, "", 0},
        {"::1:80", false, "", 0},
        {"[]:80", false, "", 0},
        {"[::1]x:80", false, "", 0},
        {"[1.2.3.4]:80", false, "", 0},
        {"", false, "", 0},
        {":80", false, "", 0},
    };
    for (const address_case_t& c : cases) {
        SCOPED_TRACE(c.text);
        // No valid row expects these values, so a parse that returns true without filling in both
        // fields fails below.
        serve_address_t address{"unchanged", -1};
        EXPECT_EQ(parse_serve_address(c.text, address), c.valid);
        if (c.valid) {
            EXPECT_EQ(address.host, c.host);
            EXPECT_EQ(address.port, c.port);
        }
    }
    // The address asks for port 0, any free one, so the URL must show the port passed beside it.
    // The host keeps its brackets, which a URL needs around an IPv6 address.
    EXPECT_EQ(page_url(serve_address_t{"[::1]", 0}, 8765, "ab12"), "http://[::1]:8765/?token=ab12");
}

struct message_case_t {
    // A std::string and not a C string, because one row carries a zero byte inside its length of
    // 9.
    std::string text;
    viewer_message_kind_t kind;
    viewer_input_kind_t input; // when kind is input
    double x, y, amount;
    int width, height;
};

constexpr auto ack = viewer_message_kind_t::ack;
constexpr auto input = viewer_message_kind_t::input;
constexpr auto malformed = viewer_message_kind_t::malformed;
constexpr auto oversized = viewer_message_kind_t::oversized;
constexpr auto out_of_range = viewer_message_kind_t::out_of_range;
// A filler for rows whose kind is not input; the loop skips those before it looks at the event.
constexpr auto none = viewer_input_kind_t::leave;

// The kinds split by what is wrong. Text that breaks the form is malformed, as "key RF" with two
// letters. The right form with a value not allowed is out_of_range, as "key r", or a width of
// twenty digits, which must not wrap round into range. The last row, 5 + 60 + 2 = 67 bytes long,
// is oversized although its form is that of a move.
TEST(ViewerMessage, OnlyTheExactFormsInRangeAreInput) {
    const std::vector<message_case_t> cases = {
        {"ack", ack, none, 0, 0, 0, 0, 0},
        {"move 12.5 -3", input, viewer_input_kind_t::move, 12.5, -3, 0, 0, 0},
        {"move 65536 -65536", input, viewer_input_kind_t::move, 65536, -65536, 0, 0, 0},
        {"down 2 1 2", input, viewer_input_kind_t::press, 1, 2, 0, 0, 0},
        {"up 0 3 4", input, viewer_input_kind_t::release, 3, 4, 0, 0, 0},
        {"wheel -1.25", input, viewer_input_kind_t::wheel, 0, 0, -1.25, 0, 0},
        {"key H", input, viewer_input_kind_t::key, 0, 0, 0, 0, 0},
        {"leave", input, viewer_input_kind_t::leave, 0, 0, 0, 0, 0},
        {"size 4096 1", input, viewer_input_kind_t::resize, 0, 0, 0, 4096, 1},
        {"", malformed, none, 0, 0, 0, 0, 0},
        {"ack ", malformed, none, 0, 0, 0, 0, 0},
        {" ack", malformed, none, 0, 0, 0, 0, 0},
        {"ACK", malformed, none, 0, 0, 0, 0, 0},
        {"move 1", malformed, none, 0, 0, 0, 0, 0},
        {"move 1 2 3", malformed, none, 0, 0, 0, 0, 0},
        {"move 1  2", malformed, none, 0, 0, 0, 0, 0},
        {"move 1e3 2", malformed, none, 0, 0, 0, 0, 0},
        {"move +1 2", malformed, none, 0, 0, 0, 0, 0},
        {"move 1. 2", malformed, none, 0, 0, 0, 0, 0},
        {"move .5 2", malformed, none, 0, 0, 0, 0, 0},
        {"move - 2", malformed, none, 0, 0, 0, 0, 0},
        {"move inf 2", malformed, none, 0, 0, 0, 0, 0},
        {"move 0x10 2", malformed, none, 0, 0, 0, 0, 0},
        {std::string("move 1 2\0", 9), malformed, none, 0, 0, 0, 0, 0},
        {"down 1.0 1 2", malformed, none, 0, 0, 0, 0, 0},
        {"size 10.5 10", malformed, none, 0, 0, 0, 0, 0},
        {"key", malformed, none, 0, 0, 0, 0, 0},
        {"key RF", malformed, none, 0, 0, 0, 0, 0},
        {"move 65536.01 0", out_of_range, none, 0, 0, 0, 0, 0},
        {"down 3 1 2", out_of_range, none, 0, 0, 0, 0, 0},
        {"down -1 1 2", out_of_range, none, 0, 0, 0, 0, 0},
        {"wheel 100.5", out_of_range, none, 0, 0, 0, 0, 0},
        {"key P", out_of_range, none, 0, 0, 0, 0, 0},
        {"key r", out_of_range, none, 0, 0, 0, 0, 0},
        {"size 0 10", out_of_range, none, 0, 0, 0, 0, 0},
        {"size 10 4097", out_of_range, none, 0, 0, 0, 0, 0},
        {"size 99999999999999999999 1", out_of_range, none, 0, 0, 0, 0, 0},
        {"move " + std::string(60, '1') + " 1", oversized, none, 0, 0, 0, 0, 0},
    };
    for (const message_case_t& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\"");
        // The length is passed along, so a trailing zero byte counts as part of the message and
        // makes it malformed.
        const viewer_message_t message = parse_viewer_message(c.text.data(), c.text.size());
        ASSERT_EQ(message.kind, c.kind);
        if (c.kind != input)
            continue;
        EXPECT_EQ(message.input.kind, c.input);
        // Exact comparison works because 12.5, -1.25 and the whole numbers in the table have exact
        // binary forms.
        EXPECT_EQ(message.input.x, c.x);
        EXPECT_EQ(message.input.y, c.y);
        EXPECT_EQ(message.input.amount, c.amount);
        EXPECT_EQ(message.input.width, c.width);
        EXPECT_EQ(message.input.height, c.height);
    }
    // The table has no columns for the button and the key, so one message of each is checked here.
    // The second argument is the length of the text.
    EXPECT_EQ(parse_viewer_message("down 1 5 6", 10).input.button, viewer_button_t::middle);
    EXPECT_EQ(parse_viewer_message("key F", 5).input.key, 'F');
}

// Fields other than kind and x are zero; x serves as a label that tells the events apart after
// they have been queued and merged.
viewer_input_t event(viewer_input_kind_t kind, double x) {
    viewer_input_t input{};
    input.kind = kind;
    input.x = x;
    return input;
}

// Only where the cursor ends matters between two other events, so moves in a
// row become one; nothing else is merged, and the order is kept.
TEST(ViewerInput, MovesInARowBecomeTheLastAndOtherEventsKeepTheirPlace) {
    // The queue outlives a single test, so events left by an earlier one would shift the counts
    // below.
    clear_viewer_input();
    using kind = viewer_input_kind_t;
    // Seven events become five: 2 replaces 1 and 7 replaces 6, while 4 stays because a press and a
    // release stand on either side of it.
    for (const viewer_input_t& input :
         {event(kind::move, 1), event(kind::move, 2), event(kind::press, 3), event(kind::move, 4),
          event(kind::release, 5), event(kind::move, 6), event(kind::move, 7)})
        EXPECT_TRUE(queue_viewer_input(input));
    // Sized for a full queue, which the second half of the test takes out in one call.
    static viewer_input_t taken[VIEWER_INPUT_CAPACITY];
    size_t count = 0;
    take_viewer_input(taken, count);
    const std::vector<std::pair<kind, double>> expected = {
        {kind::move, 2}, {kind::press, 3}, {kind::move, 4}, {kind::release, 5}, {kind::move, 7}};
    ASSERT_EQ(count, expected.size());
    for (size_t i = 0; i < count; ++i) {
        EXPECT_EQ(taken[i].kind, expected[i].first) << i;
        EXPECT_EQ(taken[i].x, expected[i].second) << i;
    }
    take_viewer_input(taken, count);
    EXPECT_EQ(count, 0u) << "taken once";

    // A full queue refuses a new event, but the last move still follows the
    // cursor.
    for (size_t i = 0; i + 1 < VIEWER_INPUT_CAPACITY; ++i)
        EXPECT_TRUE(queue_viewer_input(event(kind::wheel, 0)));
    // The loop left one place free and this move fills it. The release then finds no room, but the
    // move to 10 needs none, as it replaces the move to 8.
    EXPECT_TRUE(queue_viewer_input(event(kind::move, 8)));
    EXPECT_FALSE(queue_viewer_input(event(kind::release, 9)));
    EXPECT_TRUE(queue_viewer_input(event(kind::move, 10)));
    take_viewer_input(taken, count);
    ASSERT_EQ(count, VIEWER_INPUT_CAPACITY);
    EXPECT_EQ(taken[count - 1].x, 10);
}

// A port of the loopback that something else listens at.
struct taken_port_t {
    int socket_fd = -1;
    // Stays 0 if any step of the constructor fails, so a user checks it before relying on the
    // port.
    int port = 0;
    taken_port_t() {
        socket_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // The zeroed address leaves the port at 0, which lets the system pick a free one;
        // getsockname then tells which it was.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(socket_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::listen(socket_fd, 1) == 0 &&
            ::getsockname(socket_fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port = ntohs(address.sin_port);
    }
    // The socket listens until here, so the port stays taken for as long as the object lives.
    ~taken_port_t() { ::close(socket_fd); }
};

// Each test runs with an offscreen view, and whatever run it leaves behind is ended before the
// next test begins.
class ServeView : public ::testing::Test {
  protected:
    void SetUp() override { setenv("SKYVANE_OFFSCREEN", "1", 1); }
    void TearDown() override {
        // The run is stopped before the variables are unset, also when a failed assertion ended
        // the test early.
        if (view_state() != SKYVANE_VIEW_STOPPED) {
            EXPECT_TRUE(stop_eventually());
        }
        unsetenv("SKYVANE_OFFSCREEN");
        unsetenv("SKYVANE_SERVE");
    }
    void start_view() {
        // Capturing the output here keeps the lines of the start out of the strings the tests
        // compare. The wait lasts until the view has left its opening state, at most 30 seconds.
        printed_by([] {
            ASSERT_TRUE(start(320, 240));
            ASSERT_TRUE(wait_until([] { return view_state() != SKYVANE_VIEW_OPENING; }, 30.0));
        });
    }
};

// The port is whichever was free, and the token is 32 lower-case hex digits. The dots and the
// question mark are escaped because this is used as a regular expression.
const std::string URL_PATTERN = "http://127\\.0\\.0\\.1:[0-9]+/\\?token=[0-9a-f]{32}";

TEST_F(ServeView, ServesDuringARunAndSaysWhyNotOtherwise) {
    // A marker: a refused call must leave the caller's buffer as it was, which is checked after
    // every refusal.
    char url[256] = "unchanged";
    EXPECT_EQ(printed_by([&] { EXPECT_FALSE(serve_view(nullptr, url, sizeof url)); }),
              "Cannot serve the view: not running; call start first.\n");
    EXPECT_STREQ(url, "unchanged");

    start_view();
    const taken_port_t taken;
    ASSERT_NE(taken.port, 0);
    const std::string taken_address = "127.0.0.1:" + std::to_string(taken.port);
    struct refusal_t {
        const char* address;
        // The size told to serve_view, not the real one: the buffer always has 256 bytes, so the
        // small and negative sizes test the check itself.
        int32_t size;
        // A regular expression, since the system's reason for a failed bind and the digits of a
        // free port vary between runs.
        std::string line;
    };
    // The third address comes from a block reserved for documentation, so no interface of the
    // machine should hold it. Twenty bytes are too few for any port: scheme, host, colon, token
    // part and token come to 57 characters, and the port and the final zero add 2 to 6 more.
    const std::vector<refusal_t> refusals = {
        {"127.0.0.1:99999", 256,
         "Cannot serve the view at \"127.0.0.1:99999\": an address is HOST:PORT, HOST an IPv4 "
         "address or an IPv6 one in brackets and PORT from 0 to 65535 \\(0 for any free "
         "port\\)\\.\n"},
        {taken_address.c_str(), 256, "Cannot serve the view at " + taken_address + ": .+\\.\n"},
        {"192.0.2.1:0", 256, "Cannot serve the view at 192\\.0\\.2\\.1:0: .+\\.\n"},
        {"127.0.0.1:0", 20,
         "Cannot serve the view at 127\\.0\\.0\\.1:0: its URL needs [0-9]+ bytes with the final "
         "zero, and the buffer holds 20\\.\n"},
        {"127.0.0.1:0", -1,
         "Cannot serve the view at 127\\.0\\.0\\.1:0: its URL needs [0-9]+ bytes with the final "
         "zero, and the buffer holds -1\\.\n"},
    };
    for (const refusal_t& refusal : refusals) {
        SCOPED_TRACE(refusal.address);
        const std::string printed =
            printed_by([&] { EXPECT_FALSE(serve_view(refusal.address, url, refusal.size)); });
        EXPECT_TRUE(std::regex_match(printed, std::regex(refusal.line))) << printed;
        EXPECT_STREQ(url, "unchanged");
    }

    // The refusals above must leave nothing half open, or this call would be told that the view is
    // served already. A null address serves on the loopback.
    const std::string printed = printed_by([&] { EXPECT_TRUE(serve_view(nullptr, url, 256)); });
    EXPECT_TRUE(std::regex_match(url, std::regex(URL_PATTERN))) << url;
    EXPECT_EQ(printed, "Serving the view at " + std::string(url) + "\n");
    char again[256] = "";
    // One run is served at one address at a time, and the refusal repeats the URL in use.
    EXPECT_EQ(printed_by([&] { EXPECT_FALSE(serve_view("127.0.0.1:0", again, sizeof again)); }),
              "Cannot serve the view at 127.0.0.1:0: it is served already, at " + std::string(url) +
                  "\n");

    // The stop that ends the run ends the serving: the next run serves anew,
    // with a new token.
    ASSERT_TRUE(stop_eventually());
    start_view();
    printed_by([&] { EXPECT_TRUE(serve_view(nullptr, again, sizeof again)); });
    EXPECT_NE(std::string(again), std::string(url));
}

TEST_F(ServeView, AStartServesAtTheAddressOfSkyvaneServe) {
    // Set before start, which serves by itself when the variable is present; no call to serve_view
    // is needed.
    setenv("SKYVANE_SERVE", "127.0.0.1:0", 1);
    const std::string printed = printed_by([] {
        ASSERT_TRUE(start(320, 240));
        ASSERT_TRUE(wait_until([] { return view_state() != SKYVANE_VIEW_OPENING; }, 30.0));
    });
    EXPECT_TRUE(
        std::regex_search(printed, std::regex("^Serving the view at " + URL_PATTERN + "\n")))
        << printed;
    char url[256];
    EXPECT_FALSE(printed_by([&] { serve_view(nullptr, url, sizeof url); }).empty());
    // The first run has to end so that the next start reads the changed variable.
    ASSERT_TRUE(stop_eventually());

    setenv("SKYVANE_SERVE", "nowhere", 1);
    // An address that cannot be read does not fail the start: it returns true and prints the
    // refusal before it returns. TearDown stops this run.
    const std::string refused = printed_by([] { ASSERT_TRUE(start(320, 240)); });
    EXPECT_NE(refused.find("Cannot serve the view at \"nowhere\""), std::string::npos) << refused;
}

} // namespace
