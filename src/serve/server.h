// The served view: an HTTP server that gives the page and a WebSocket over
// which the page gets the view's frames and sends its input back. One per
// process, from serve_view to the stop that ends the run.
#pragma once

#include "serve/address.h"

#include <cstddef>
#include <string>

// The most pages watching at once; more are refused.
constexpr size_t MOST_VIEWERS = 8;

// Serves at the address; the page's URL, with its token, in `url`. False,
// with the reason in `failure`, when the server cannot listen there.
bool start_server(const serve_address_t& address, std::string& url, std::string& failure);

// True while serving, with the page's URL.
bool server_url(std::string& url);

// Drops every viewer and ends serving; nothing when not serving.
void stop_server();
