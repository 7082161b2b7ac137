// serve_view, and the serving that SKYVANE_SERVE asks of every start.
#include "skyvane/host/serve_call.h"

#include "messages/messages.h"
#include "serve/address.h"
#include "serve/server.h"
#include "skyvane.h"
#include "skyvane/host/host_state.h"

#include <cstdlib>
#include <cstring>
#include <string>

// Starts the server for a host's call or, through SKYVANE_SERVE, at start, both along the same
// path. The run must be live and no server up yet; then the address is parsed, the server started
// and its URL copied out. Each refusal prints one line and returns false, and the caller's buffer
// is written only on success.
extern "C" bool serve_view(const char* address, char* url, int32_t url_size) {
    const std::string asked = address != nullptr ? address : DEFAULT_SERVE_ADDRESS;
    if (!running) {
        print_message(message_t::serve_not_running);
        return false;
    }
    std::string served;
    if (server_url(served)) {
        print_message(message_t::serve_already, asked.c_str(), served.c_str());
        return false;
    }
    serve_address_t parsed;
    if (!parse_serve_address(asked, parsed)) {
        print_message(message_t::serve_malformed_address, asked.c_str());
        return false;
    }
    std::string failure;
    if (!start_server(parsed, served, failure)) {
        print_message(message_t::serve_failed, asked.c_str(), failure.c_str());
        return false;
    }
    // Counts the ending NUL: a URL of 30 characters needs 31 bytes, so a url_size of 30 is
    // refused.
    const int32_t needed = static_cast<int32_t>(served.size()) + 1;
    if (url == nullptr || url_size < needed) {
        // The server is already up at this point, so it is stopped again; otherwise a call that
        // returned false would leave it serving.
        stop_server();
        print_message(message_t::serve_url_too_small, asked.c_str(), needed,
                      url == nullptr ? 0 : url_size);
        return false;
    }
    std::memcpy(url, served.c_str(), served.size() + 1);
    print_message(message_t::serving, served.c_str());
    return true;
}

void serve_from_environment() {
    const char* address = std::getenv("SKYVANE_SERVE");
    if (address == nullptr || address[0] == '\0')
        return;
    char url[MOST_URL_BYTES];
    serve_view(address, url, sizeof url);
}
