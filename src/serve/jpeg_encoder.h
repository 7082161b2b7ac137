// Frames as JPEG pictures, through TurboJPEG.
#pragma once

#include "skyvane/shared/frame_capture.h"

#include <cstdint>
#include <string>
#include <vector>

// While the view moves: small and quick. Once it is still: sharp, with
// colour at full resolution, as thin lines and text need.
enum class jpeg_quality_t { moving, still };

constexpr int MOVING_JPEG_QUALITY = 60;
constexpr int STILL_JPEG_QUALITY = 90;

struct jpeg_encoder_t {
    void* handle = nullptr; // TurboJPEG's compressor
    std::vector<uint8_t> buffer;
};

// False, with the library's reason, when no compressor can be had.
bool open_jpeg_encoder(jpeg_encoder_t& encoder, std::string& reason);
void close_jpeg_encoder(jpeg_encoder_t& encoder);

// Encodes the frame (GL's rows, from the bottom) as a JPEG with its rows
// from the top into `jpeg`; false, with the reason, when it cannot.
bool encode_jpeg(jpeg_encoder_t& encoder, const captured_frame_t& frame, jpeg_quality_t quality,
                 std::vector<uint8_t>& jpeg, std::string& reason);
