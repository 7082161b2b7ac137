// The times of the view's latest frames, which the render thread notes: the
// frame rate that the host and the info line read, and whether the view has
// stalled, which ends a wait for a frame; and what the latest frame did.
#pragma once

#include <cstdint>

// Frames kept for the rate: a second's worth up to 4096 frames per second;
// above that the rate is taken over the frames kept.
constexpr uint32_t FRAME_TIME_COUNT = 4096;
// The rate is taken over the latest frames that took this long together,
// and over at least this many frames.
constexpr double FRAME_RATE_SECONDS = 1.0;
constexpr uint32_t FRAME_RATE_FRAMES = 3;
// A view that draws has stalled once no frame has finished for this long
// and for this many times the duration of its latest frame.
constexpr double STALL_SECONDS = 2.0;
constexpr double STALL_FRAMES = 3.0;
// A wait for a frame gives up on a frame under way only after this long (or
// STALL_FRAMES times the latest frame's duration, when longer): the frame
// may be the first of a scene grown from thousands of points to millions,
// or seen whole for the first time, and take many times as long as the one
// before it.
constexpr double FRAME_UNDER_WAY_SECONDS = 60.0;

struct frame_times_t {
    bool open; // the view draws frames
    // The render thread waits with its picture up to date: nothing has
    // changed since its latest frame.
    bool idle;
    // Each frame's duration, from its beginning to its present: a ring, the
    // latest at next - 1. A frame begins where the one before it ended, or,
    // when the render thread waited in between, where the wait ended.
    double durations[FRAME_TIME_COUNT];
    uint32_t next;
    uint32_t count;
    double busy_since; // clock time the frame in progress began
};

// What a frame did, published as it is presented.
struct frame_facts_t {
    uint64_t number; // begin_frame's number; 0 before the process's first frame
    uint64_t walked; // records the frame had from the walk: one per live point walked
    uint64_t drawn;  // of those, records drawn: splatted or sent to GL
    double seconds;  // from the frame's beginning to its present
};

// For a given record, at clock time `now` (not before the latest frame):

// Notes a frame presented at `now`.
void note_frame_end(frame_times_t& times, double now);
// Notes that the render thread begins (idle) or ends a wait at `now`.
void note_idle(frame_times_t& times, bool idle, double now);
// Frames per second over the latest frames (FRAME_RATE_SECONDS of them, and
// at least FRAME_RATE_FRAMES), counting only the time they took: an idle
// view keeps the rate its latest frames were drawn at. 0 without a view,
// before its first frame, and once it has stalled while drawing.
float frame_rate_at(const frame_times_t& times, double now);
// How long no frame has finished since `since`, or since the frame in
// progress began when that is later, once a wait for a frame begun after
// `since` gives up: the render thread, asked for it, began none for
// STALL_SECONDS and STALL_FRAMES times the latest frame's duration, or a
// frame has been under way for FRAME_UNDER_WAY_SECONDS and that many. 0
// while it waits on.
double wait_stalled_for(const frame_times_t& times, double since, double now);

// The view's own record, under a lock of its own. The render thread opens it
// when its view begins to draw and closes it when it ends, notes each frame
// and each wait; any thread reads the rate and the stall.
void open_frame_times(double now);
void close_frame_times();
void note_frame_presented(double now);
// The frame about to present, at `now`; its facts are the latest from then on
// and outlast the run. `facts.seconds` is filled in.
void note_frame_facts(frame_facts_t facts, double now);
frame_facts_t latest_frame_facts();
// A new run's start, its frame record emptied: no record walked or drawn
// yet. The number goes on from the last frame's.
void forget_frame_facts();
void note_view_idle(bool idle, double now);
float current_frame_rate();
// wait_stalled_for the view's record now.
double view_wait_stalled_for(double since);
