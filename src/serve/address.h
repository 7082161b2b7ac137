// The address a view is served at, as the host writes it: HOST:PORT.
#pragma once

#include <string>

constexpr const char* DEFAULT_SERVE_ADDRESS = "127.0.0.1:0";

struct serve_address_t {
    std::string host; // an IPv4 address, or an IPv6 one in its brackets
    int port;         // 0 for any free port
};

// Reads "HOST:PORT": HOST four decimal numbers up to 255 joined by dots, or
// an IPv6 address in brackets; PORT a decimal number from 0 to 65535. False
// for anything else. (The server checks the IPv6 address itself.)
bool parse_serve_address(const std::string& text, serve_address_t& address);

// What the server listens at, in its own syntax.
std::string listening_option(const serve_address_t& address);

// The page's URL at the port the server got.
std::string page_url(const serve_address_t& address, int port, const std::string& token);
