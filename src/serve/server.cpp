// The server's handlers, its viewers and its encoder thread, which encodes
// each new frame once for every viewer.
#include "serve/server.h"

#include "messages/messages.h"
#include "serve/jpeg_encoder.h"
#include "serve/page.h"
#include "serve/viewer.h"
#include "serve/viewer_message.h"
#include "skyvane.h"
#include "skyvane/shared/frame_request.h"
#include "skyvane/shared/served_frames.h"
#include "skyvane/shared/viewer_input.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <civetweb.h>
#include <cstring>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace {

constexpr const char* PAGE_PATH = "/";
constexpr const char* SOCKET_PATH = "/socket";
// Without a change for this long the view is still, and its last frame is
// sent once more, sharp; a view that draws more slowly is still once it has
// gone STILL_FRAMES of its own frame times without a change, up to
// LONGEST_STILL_SECONDS, so each of its slow frames is not sent twice.
constexpr double STILL_SECONDS = 0.15;
constexpr double STILL_FRAMES = 1.5;
constexpr double LONGEST_STILL_SECONDS = 2.0;
// The most frames sent a second: more would only fill the link, as a page
// shows 30 a second smoothly.
constexpr double MOST_FRAMES_PER_SECOND = 30.0;
constexpr int TOKEN_BYTES = 16;

struct server_t {
    mg_context* context = nullptr;
    std::string wake_host; // where a connection reaches the listening socket
    int port = 0;
    std::string token;
    std::string url;
    std::mutex viewers_mutex;
    // Every page from its WebSocket's upgrade to its close.
    std::vector<std::unique_ptr<viewer_t>> viewers;
    std::shared_ptr<const encoded_frame_t> latest;
    std::atomic<bool> ending{false};
    std::thread encoder;
};

// Guards the one server's start and stop; the handlers reach it through
// the context's user data. Never destroyed at exit: a server still running
// then is stopped by the exit handler, or on Windows ends with the process.
std::mutex server_mutex;
server_t* server = nullptr;

std::string random_token() {
    std::random_device source;
    static const char digits[] = "0123456789abcdef";
    std::string token;
    for (int i = 0; i < TOKEN_BYTES; ++i) {
        const unsigned byte = source() & 0xffu;
        token += digits[byte >> 4];
        token += digits[byte & 0xfu];
    }
    return token;
}

server_t& server_of(const mg_connection* connection) {
    return *static_cast<server_t*>(mg_get_user_data(mg_get_context(connection)));
}

std::string peer_of(const mg_connection* connection) {
    const mg_request_info* request = mg_get_request_info(connection);
    return std::string(request->remote_addr) + ":" + std::to_string(request->remote_port);
}

// Every byte compared, so the time taken says nothing of where a guess
// went wrong.
bool same_token(const std::string& given, const std::string& token) {
    unsigned difference = given.size() == token.size() ? 0u : 1u;
    for (size_t i = 0; i < token.size(); ++i)
        difference |= static_cast<unsigned>(given[std::min(i, given.size())] ^ token[i]);
    return difference == 0;
}

bool has_token(const mg_connection* connection, const std::string& token) {
    const mg_request_info* request = mg_get_request_info(connection);
    if (request->query_string == nullptr)
        return false;
    char given[2 * TOKEN_BYTES + 2];
    const int length = mg_get_var(request->query_string, std::strlen(request->query_string),
                                  "token", given, sizeof given);
    return length >= 0 && same_token(std::string(given, static_cast<size_t>(length)), token);
}

size_t viewer_count(server_t& serving) {
    const std::lock_guard<std::mutex> hold(serving.viewers_mutex);
    return serving.viewers.size();
}

void refuse_viewer(const mg_connection* connection) {
    print_message(message_t::viewer_refused, peer_of(connection).c_str(),
                  static_cast<int>(MOST_VIEWERS));
}

// A refusal of the request with that status. CivetWeb's response calls send
// no header on a WebSocket upgrade request, so that one is answered with the
// fixed text of a whole refusal.
int refuse(mg_connection* connection, int status, const char* reason) {
    const char* upgrade = mg_get_header(connection, "Upgrade");
    if (upgrade == nullptr || mg_strcasecmp(upgrade, "websocket") != 0) {
        mg_send_http_error(connection, status, "%s", reason);
        return status;
    }
    mg_printf(connection,
              "HTTP/1.1 %d %s\r\nContent-Type: text/plain\r\nContent-Length: %s\r\n"
              "Connection: close\r\n\r\n%s",
              status, reason, std::to_string(std::strlen(reason)).c_str(), reason);
    return status;
}

// Before any handler: the page and the socket need the token, and every
// other path is not found. A socket past the most viewers is refused here,
// where the refusal is still a whole HTTP answer.
int check_request(mg_connection* connection) {
    const mg_request_info* request = mg_get_request_info(connection);
    const std::string path = request->local_uri != nullptr ? request->local_uri : "";
    if (path != PAGE_PATH && path != SOCKET_PATH)
        return refuse(connection, 404, "Not Found");
    if (!has_token(connection, server_of(connection).token))
        return refuse(connection, 403, "Forbidden");
    if (path == SOCKET_PATH && viewer_count(server_of(connection)) >= MOST_VIEWERS) {
        refuse_viewer(connection);
        return refuse(connection, 503, "Service Unavailable");
    }
    return 0;
}

// The server's own complaints (a socket that closed early) are not the
// host's business; failures to start come back from mg_start2.
int quiet_log(const mg_connection* /*connection*/, const char* /*message*/) {
    return 1;
}

int send_page(mg_connection* connection, void* /*data*/) {
    mg_response_header_start(connection, 200);
    mg_response_header_add(connection, "Content-Type", "text/html; charset=utf-8", -1);
    mg_response_header_add(connection, "Cache-Control", "no-store", -1);
    mg_response_header_add(connection, "Content-Length", std::to_string(SERVE_PAGE_LENGTH).c_str(),
                           -1);
    mg_response_header_send(connection);
    mg_write(connection, SERVE_PAGE, SERVE_PAGE_LENGTH);
    return 200;
}

int viewer_connects(const mg_connection* connection, void* /*data*/) {
    server_t& serving = server_of(connection);
    auto viewer = std::make_unique<viewer_t>();
    viewer->connection = const_cast<mg_connection*>(connection);
    viewer->peer = peer_of(connection);
    {
        const std::lock_guard<std::mutex> hold(serving.viewers_mutex);
        if (serving.viewers.size() < MOST_VIEWERS) {
            mg_set_user_connection_data(connection, viewer.get());
            serving.viewers.push_back(std::move(viewer));
            want_served_frames(true);
            return 0;
        }
    }
    // Others came in since the check: the connection just closes.
    refuse_viewer(connection);
    return 1;
}

// A new page is sent the latest frame at once, and a frame of the view as it
// is now: an idle view draws one for it.
void viewer_ready(mg_connection* connection, void* /*data*/) {
    server_t& serving = server_of(connection);
    auto* viewer = static_cast<viewer_t*>(mg_get_user_connection_data(connection));
    {
        const std::lock_guard<std::mutex> hold(serving.viewers_mutex);
        start_viewer(*viewer, serving.latest);
    }
    request_frame();
}

void drop_message(const viewer_t& viewer, viewer_message_kind_t kind) {
    print_message(message_t::viewer_message_dropped, viewer.peer.c_str(), refusal_reason(kind));
}

int viewer_message(mg_connection* connection, int bits, char* data, size_t length, void* /*data*/) {
    auto* viewer = static_cast<viewer_t*>(mg_get_user_connection_data(connection));
    const int opcode = bits & 0xf;
    if (opcode == MG_WEBSOCKET_OPCODE_CONNECTION_CLOSE)
        return 0;
    if (opcode == MG_WEBSOCKET_OPCODE_PING || opcode == MG_WEBSOCKET_OPCODE_PONG)
        return 1;
    // A page's message is one whole text frame; a fragment is refused.
    const bool whole = (bits & 0x80) != 0;
    if (opcode != MG_WEBSOCKET_OPCODE_TEXT || !whole) {
        drop_message(*viewer, viewer_message_kind_t::malformed);
        return 1;
    }
    const viewer_message_t message = parse_viewer_message(data, length);
    switch (message.kind) {
    case viewer_message_kind_t::ack:
        if (!acknowledge_frame(*viewer))
            drop_message(*viewer, message.kind);
        break;
    case viewer_message_kind_t::input:
        // A queue that is full drops the event: the page sends faster than
        // the view draws, and a later event brings it back in step.
        queue_viewer_input(message.input);
        break;
    default:
        drop_message(*viewer, message.kind);
        break;
    }
    return 1;
}

void viewer_closes(const mg_connection* connection, void* /*data*/) {
    server_t& serving = server_of(connection);
    auto* viewer = static_cast<viewer_t*>(mg_get_user_connection_data(connection));
    if (viewer == nullptr)
        return;
    close_viewer(*viewer);
    const std::lock_guard<std::mutex> hold(serving.viewers_mutex);
    serving.viewers.erase(
        std::remove_if(serving.viewers.begin(), serving.viewers.end(),
                       [&](const std::unique_ptr<viewer_t>& kept) { return kept.get() == viewer; }),
        serving.viewers.end());
    if (serving.viewers.empty())
        want_served_frames(false);
}

bool same_pixels(const captured_frame_t& a, const captured_frame_t& b) {
    return a.width == b.width && a.height == b.height && a.rgba == b.rgba;
}

void publish(server_t& serving, std::shared_ptr<const encoded_frame_t> frame) {
    const std::lock_guard<std::mutex> hold(serving.viewers_mutex);
    serving.latest = frame;
    for (const std::unique_ptr<viewer_t>& viewer : serving.viewers)
        offer_frame(*viewer, frame);
}

// How long a view that draws `rate` frames a second (the time it takes to
// draw them, not its waits) must go without a change to be still.
std::chrono::duration<double> still_after(float rate) {
    const double frames = rate > 0.0f ? STILL_FRAMES / rate : 0.0;
    return std::chrono::duration<double>(std::clamp(frames, STILL_SECONDS, LONGEST_STILL_SECONDS));
}

// The encoder thread: a frame that differs from the one before is encoded
// once, quickly, for all viewers, at most MOST_FRAMES_PER_SECOND times a
// second (a frame that comes sooner waits, and a newer one replaces it);
// once the frames stop changing the last is encoded again, sharp.
void encode_frames(server_t* serving, jpeg_encoder_t encoder) {
    using clock_type = std::chrono::steady_clock;
    using seconds_type = std::chrono::duration<double>;
    const seconds_type period(1.0 / MOST_FRAMES_PER_SECOND);
    seconds_type still(STILL_SECONDS);
    std::shared_ptr<const captured_frame_t> shown; // the newest picture
    bool waiting = false;                          // shown is not encoded yet
    bool sharp = true;                             // shown was sent sharp, or nothing changed yet
    clock_type::time_point changed{};
    clock_type::time_point encoded_at{};
    uint64_t after = 0;
    uint64_t sequence = 0;
    const auto encode = [&](jpeg_quality_t quality) {
        auto encoded = std::make_shared<encoded_frame_t>();
        std::string reason;
        encoded_at = clock_type::now();
        if (!encode_jpeg(encoder, *shown, quality, encoded->jpeg, reason)) {
            print_message(message_t::serve_encoder_failed, reason.c_str());
            return;
        }
        encoded->sequence = ++sequence;
        publish(*serving, std::move(encoded));
    };
    while (!serving->ending) {
        seconds_type wait(1.0);
        if (waiting)
            wait = encoded_at + period - clock_type::now();
        else if (!sharp)
            wait = changed + still - clock_type::now();
        std::shared_ptr<const captured_frame_t> frame;
        uint64_t number = 0;
        const bool came = take_served_frame(frame, number, after, std::max(wait.count(), 0.0));
        if (serving->ending)
            break;
        if (came) {
            after = number;
            if (shown == nullptr || !same_pixels(*shown, *frame)) {
                still = still_after(frame_rate());
                shown = std::move(frame);
                changed = clock_type::now();
                waiting = true;
                sharp = false;
            }
        }
        const auto now = clock_type::now();
        if (waiting && now - encoded_at >= period) {
            encode(jpeg_quality_t::moving);
            waiting = false;
        } else if (!waiting && !sharp && now - changed >= still) {
            encode(jpeg_quality_t::still);
            sharp = true;
        }
    }
    close_jpeg_encoder(encoder);
}

// The loopback address of the family, for a server listening at any
// address; otherwise the address itself, without its brackets.
std::string wake_host(const std::string& host) {
    if (host == "0.0.0.0")
        return "127.0.0.1";
    if (host == "[::]")
        return "::1";
    if (host.front() == '[')
        return host.substr(1, host.size() - 2);
    return host;
}

// The server's accept loop looks at its stop flag between polls of up to
// two seconds; a connection ends the poll at once. Connections go on until
// the server has stopped, since the first may come before the flag is set.
void stop_context(server_t& serving) {
    std::atomic<bool> stopped{false};
    std::thread stopper([&] {
        mg_stop(serving.context);
        stopped = true;
    });
    char error[128];
    while (!stopped) {
        mg_connection* poke =
            mg_connect_client(serving.wake_host.c_str(), serving.port, 0, error, sizeof error);
        if (poke != nullptr)
            mg_close_connection(poke);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    stopper.join();
}

int bound_port(mg_context* context) {
    mg_server_port ports[4];
    const int count = mg_get_server_ports(context, 4, ports);
    return count > 0 ? ports[0].port : 0;
}

} // namespace

bool start_server(const serve_address_t& address, std::string& url, std::string& failure) {
    const std::lock_guard<std::mutex> hold(server_mutex);
    jpeg_encoder_t encoder;
    if (!open_jpeg_encoder(encoder, failure))
        return false;
    auto serving = std::make_unique<server_t>();
    serving->token = random_token();
    const std::string listening = listening_option(address);
    // Threads: one per open WebSocket and a few for requests; no
    // document_root, so no request reaches a file. The pings find pages
    // that went away without closing; a write that cannot go on for
    // request_timeout_ms drops its page. Without tcp_nodelay a frame's last
    // segment would wait for the page's delayed acknowledgement.
    const char* options[] = {"listening_ports",
                             listening.c_str(),
                             "num_threads",
                             "16",
                             "enable_websocket_ping_pong",
                             "yes",
                             "websocket_timeout_ms",
                             "200",
                             "request_timeout_ms",
                             "5000",
                             "enable_directory_listing",
                             "no",
                             "tcp_nodelay",
                             "1",
                             nullptr};
    mg_callbacks callbacks{};
    callbacks.begin_request = check_request;
    callbacks.log_message = quiet_log;
    mg_init_data init{&callbacks, serving.get(), options};
    char error_text[256] = "";
    unsigned error_code = 0;
    mg_error_data error{&error_code, error_text, sizeof error_text};
    static const unsigned features = mg_init_library(MG_FEATURES_WEBSOCKET);
    (void)features;
    serving->context = mg_start2(&init, &error);
    if (serving->context == nullptr) {
        failure = error_text[0] != '\0' ? error_text : "the server did not start";
        close_jpeg_encoder(encoder);
        return false;
    }
    mg_set_request_handler(serving->context, "/$", send_page, nullptr);
    mg_set_websocket_handler(serving->context, SOCKET_PATH, viewer_connects, viewer_ready,
                             viewer_message, viewer_closes, nullptr);
    serving->port = bound_port(serving->context);
    serving->wake_host = wake_host(address.host);
    serving->url = page_url(address, serving->port, serving->token);
    serving->encoder = std::thread(encode_frames, serving.get(), encoder);
    url = serving->url;
    server = serving.release();
    return true;
}

bool server_url(std::string& url) {
    const std::lock_guard<std::mutex> hold(server_mutex);
    if (server == nullptr)
        return false;
    url = server->url;
    return true;
}

void stop_server() {
    const std::lock_guard<std::mutex> hold(server_mutex);
    if (server == nullptr)
        return;
    server->ending = true;
    stop_waiting_for_served_frames();
    server->encoder.join();
    // Closes every connection, each through its close handler.
    stop_context(*server);
    want_served_frames(false);
    delete server;
    server = nullptr;
}
