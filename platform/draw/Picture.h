// A recorded drawing: what the board's copy as a picture records, offered to the clipboard as PNG
// and SVG.
#pragma once

#include "platform/draw/DrawSurface.h"

#include <string>
#include <vector>

namespace platform {
class Clipboard;
}

// A surface that records what pixel ports and Dorevo contexts draw on it, over a frame of
// Width() x Height() pixels, and replays it as picture files. Nothing drawn outside the frame is
// kept. Owns its recording.
//
// The SVG document is written once: EncodeSVG ends the recording (the PNG image is kept from that
// moment), and drawing afterwards is refused by the port or context with std::runtime_error.
class Picture final : public DrawSurface {
public:
    // Throws std::invalid_argument unless each side is 1 to kMaxSide.
    Picture(int32_t width, int32_t height);
    ~Picture() override;
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    // The picture as a PNG file, transparent where nothing was drawn. Throws std::runtime_error
    // when encoding fails.
    std::vector<unsigned char> EncodePNG() const;
    // The picture as an SVG document, one unit a pixel. Throws std::runtime_error when encoding
    // fails.
    std::string EncodeSVG() const;

private:
    std::vector<unsigned char> RenderPNG() const;

    // What the SVG surface writes, and what is kept once it is finished.
    mutable std::string svg_;
    mutable std::vector<unsigned char> png_;
    mutable bool finished_ = false;
    mutable std::string svgFailure_; // why finishing the SVG document failed, if it did
};

// Clears the clipboard and offers the picture on it as PNG and SVG (the picture flavours), as the
// copy of the board as a picture does. Throws std::runtime_error when encoding fails, leaving the
// clipboard as it was.
void PutPictureOnClipboard(const Picture& picture, platform::Clipboard& clipboard);
