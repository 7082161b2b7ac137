// What start and stop do for the served view.
#pragma once

// Room for any URL the server writes: an IPv6 address, a port and a token.
constexpr int MOST_URL_BYTES = 160;

// At start: serves at SKYVANE_SERVE's address when it is set and not empty,
// as serve_view does, with its lines.
void serve_from_environment();
