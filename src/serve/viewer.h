// One page watching the served view: the newest encoded frame it has not
// been sent, its frames in flight, and the thread of its own that sends to
// it, so a slow page holds up no one but itself.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct mg_connection;

// A frame as every viewer is sent it, encoded once.
struct encoded_frame_t {
    std::vector<uint8_t> jpeg;
    uint64_t sequence; // from 1, one more for every frame encoded
};

// Frames sent and not yet acknowledged by the page: past this many a viewer
// is sent nothing until an acknowledgement comes, and then the newest frame.
constexpr int MOST_FRAMES_IN_FLIGHT = 2;

struct viewer_t {
    mg_connection* connection = nullptr;
    std::string peer; // the page's address and port, for the lines
    std::mutex mutex;
    std::condition_variable changed;
    std::shared_ptr<const encoded_frame_t> next; // newest not yet sent
    uint64_t sent_sequence = 0;
    int in_flight = 0;
    bool closing = false;
    std::thread sender;
};

// Starts the sender, which sends `first` (when not null) and every frame
// offered later.
void start_viewer(viewer_t& viewer, std::shared_ptr<const encoded_frame_t> first);
// A newer frame replaces one the viewer has not been sent yet.
void offer_frame(viewer_t& viewer, std::shared_ptr<const encoded_frame_t> frame);
// The page drew a frame; false when none was in flight.
bool acknowledge_frame(viewer_t& viewer);
// Ends the sender and waits for it; nothing is sent to the viewer after.
void close_viewer(viewer_t& viewer);
