// TurboJPEG's compressor, kept for the encoder thread's life.
#include "serve/jpeg_encoder.h"

#include <turbojpeg.h>

bool open_jpeg_encoder(jpeg_encoder_t& encoder, std::string& reason) {
    encoder.handle = tjInitCompress();
    if (encoder.handle == nullptr) {
        reason = tjGetErrorStr2(nullptr);
        return false;
    }
    return true;
}

// Does nothing after a failed open or a second close of the same struct. A copy of the struct
// shares the handle, though, so only one of the copies may be closed.
void close_jpeg_encoder(jpeg_encoder_t& encoder) {
    if (encoder.handle != nullptr)
        tjDestroy(encoder.handle);
    encoder.handle = nullptr;
}

bool encode_jpeg(jpeg_encoder_t& encoder, const captured_frame_t& frame, jpeg_quality_t quality,
                 std::vector<uint8_t>& jpeg, std::string& reason) {
    const bool still = quality == jpeg_quality_t::still;
    const int subsampling = still ? TJSAMP_444 : TJSAMP_420;
    const unsigned long most = tjBufSize(frame.width, frame.height, subsampling);
    // Only ever grows, so later frames of the same size or smaller need no allocation.
    if (encoder.buffer.size() < most)
        encoder.buffer.resize(most);
    unsigned char* out = encoder.buffer.data();
    // Goes in as the room at `out` and comes back as the bytes written.
    unsigned long size = most;
    // The buffer is the largest a picture of this size can need, so the
    // library never reallocates it.
    const int flags = TJFLAG_BOTTOMUP | TJFLAG_NOREALLOC | (still ? 0 : TJFLAG_FASTDCT);
    if (tjCompress2(static_cast<tjhandle>(encoder.handle), frame.rgba.data(), frame.width,
                    frame.width * 4, frame.height, TJPF_RGBX, &out, &size, subsampling,
                    still ? STILL_JPEG_QUALITY : MOVING_JPEG_QUALITY, flags) != 0) {
        reason = tjGetErrorStr2(static_cast<tjhandle>(encoder.handle));
        return false;
    }
    // Copies just the bytes written, which leaves the working buffer for the next frame; a failed
    // call never gets here and leaves `jpeg` unchanged.
    jpeg.assign(out, out + size);
    return true;
}
