// A viewer's sender: the newest frame, whenever fewer than the most frames
// are in flight.
#include "serve/viewer.h"

#include <civetweb.h>

namespace {

// Runs on the viewer's own thread and holds the mutex except during the write, so offer_frame and
// acknowledge_frame stay quick while a slow page is being written to.
void send_frames(viewer_t* viewer) {
    std::unique_lock<std::mutex> hold(viewer->mutex);
    for (;;) {
        // The condition is tested before sleeping, so a frame stored before this thread started is
        // sent without any notify.
        viewer->changed.wait(hold, [&] {
            return viewer->closing ||
                   (viewer->next != nullptr && viewer->in_flight < MOST_FRAMES_IN_FLIGHT);
        });
        // Closing is looked at first, so a frame still waiting is dropped.
        if (viewer->closing)
            return;
        const std::shared_ptr<const encoded_frame_t> frame = std::move(viewer->next);
        viewer->next.reset();
        viewer->sent_sequence = frame->sequence;
        // Counted before the write, because the page's acknowledgement may arrive before the write
        // returns and would otherwise find nothing in flight.
        ++viewer->in_flight;
        hold.unlock();
        const int written = mg_websocket_write(viewer->connection, MG_WEBSOCKET_OPCODE_BINARY,
                                               reinterpret_cast<const char*>(frame->jpeg.data()),
                                               frame->jpeg.size());
        hold.lock();
        // A write that fails or times out has lost the page: its connection
        // is closing, and its close ends this thread.
        if (written <= 0) {
            viewer->closing = true;
            return;
        }
    }
}

} // namespace

void start_viewer(viewer_t& viewer, std::shared_ptr<const encoded_frame_t> first) {
    {
        const std::lock_guard<std::mutex> hold(viewer.mutex);
        viewer.next = std::move(first);
    }
    viewer.sender = std::thread(send_frames, &viewer);
}

void offer_frame(viewer_t& viewer, std::shared_ptr<const encoded_frame_t> frame) {
    {
        const std::lock_guard<std::mutex> hold(viewer.mutex);
        // With frame 5 sent, an offer of 4 or 5 is dropped.
        if (frame->sequence <= viewer.sent_sequence)
            return;
        viewer.next = std::move(frame);
    }
    viewer.changed.notify_one();
}

bool acknowledge_frame(viewer_t& viewer) {
    {
        const std::lock_guard<std::mutex> hold(viewer.mutex);
        // Keeps the count from going negative, which would let more than two frames out.
        if (viewer.in_flight == 0)
            return false;
        --viewer.in_flight;
    }
    viewer.changed.notify_one();
    return true;
}

void close_viewer(viewer_t& viewer) {
    {
        const std::lock_guard<std::mutex> hold(viewer.mutex);
        viewer.closing = true;
    }
    viewer.changed.notify_one();
    // False when the sender never started or was already joined, so a second call after the first
    // has returned does nothing here.
    if (viewer.sender.joinable())
        viewer.sender.join();
}
