// Reading and writing the served view's addresses.
#include "serve/address.h"

#include <cstring>

namespace {

// A decimal number of at most `digits` digits, no sign, no leading zero but
// for 0 itself, at most `most`.
bool parse_number(const std::string& text, size_t digits, long most, long& value) {
    // An empty text is refused here, which is how "1..2.3" fails. The cap on digits, at most five
    // in the calls below, also keeps the sum from overflowing.
    if (text.empty() || text.size() > digits || (text.size() > 1 && text[0] == '0'))
        return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return value <= most;
}

// The fourth part takes all that is left of the host, so in "1.2.3.4.5" it is "4.5", which
// parse_number refuses for its dot.
bool is_ipv4(const std::string& host) {
    size_t begin = 0;
    for (int part = 0; part < 4; ++part) {
        const size_t end = part < 3 ? host.find('.', begin) : host.size();
        if (end == std::string::npos)
            return false;
        long value = 0;
        if (!parse_number(host.substr(begin, end - begin), 3, 255, value))
            return false;
        begin = end + 1;
    }
    return true;
}

// Checks only the characters and that a colon is among them, so "[:::::]" passes too; the shortest
// host let through is "[::]".
bool is_bracketed_ipv6(const std::string& host) {
    if (host.size() < 4 || host.front() != '[' || host.back() != ']')
        return false;
    const std::string inside = host.substr(1, host.size() - 2);
    return inside.find_first_not_of("0123456789abcdefABCDEF:.") == std::string::npos &&
           inside.find(':') != std::string::npos;
}

} // namespace

bool parse_serve_address(const std::string& text, serve_address_t& address) {
    // The last colon, since an IPv6 host has its own: "[::1]:80" splits into "[::1]" and "80".
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos)
        return false;
    const std::string host = text.substr(0, colon);
    long port = 0;
    if (!parse_number(text.substr(colon + 1), 5, 65535, port))
        return false;
    if (!is_ipv4(host) && !is_bracketed_ipv6(host))
        return false;
    // Written only once both parts have passed, so a refused text leaves `address` as it was.
    address.host = host;
    address.port = static_cast<int>(port);
    return true;
}

std::string listening_option(const serve_address_t& address) {
    return address.host + ":" + std::to_string(address.port);
}

// The token goes in unescaped, so it must hold only characters a query can carry, as
// random_token's hex digits do.
std::string page_url(const serve_address_t& address, int port, const std::string& token) {
    return "http://" + address.host + ":" + std::to_string(port) + "/?token=" + token;
}
