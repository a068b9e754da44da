// The recorded picture. Its surface is an SVG surface, which records everything until it is
// finished; the PNG image is replayed from it. (Painting a separate recording surface into an SVG
// surface instead would keep that recording alive for good: Cairo 1.16 never frees it.)
#include "platform/draw/Picture.h"

#include "platform/core/Clipboard.h"
#include "platform/draw/CairoNative.h"

#include <cairo-svg.h>

#include <new>

namespace {

// Stream writers called from Cairo: no exception may cross it, so running out of memory becomes a
// status.
cairo_status_t AppendToVector(void* closure, const unsigned char* data, unsigned int length) {
    try {
        auto* bytes = static_cast<std::vector<unsigned char>*>(closure);
        bytes->insert(bytes->end(), data, data + length);
        return CAIRO_STATUS_SUCCESS;
    } catch (const std::bad_alloc&) {
        return CAIRO_STATUS_NO_MEMORY;
    }
}

cairo_status_t AppendToString(void* closure, const unsigned char* data, unsigned int length) {
    try {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
    } catch (const std::bad_alloc&) {
        return CAIRO_STATUS_NO_MEMORY;
    }
}

} // namespace

Picture::Picture(int32_t width, int32_t height) {
    CheckSize(width, height, "a picture");
    if (width == 0 || height == 0) {
        throw std::invalid_argument("a picture needs at least one pixel on each side");
    }
    cairo_surface_t* svg =
        cairo_svg_surface_create_for_stream(AppendToString, &svg_, width, height);
    cairo_svg_surface_set_document_unit(svg, CAIRO_SVG_UNIT_PX);
    Replace(std::make_unique<NativeSurface>(svg), width, height);
}

Picture::~Picture() {
    if (!finished_) {
        // The SVG surface writes its document into svg_ when it is finished. The base class would
        // finish it only after svg_ is gone, so it is finished here while svg_ still exists.
        cairo_surface_finish(DrawSurfaceAccess::Cairo(*this));
    }
}

std::vector<unsigned char> Picture::RenderPNG() const {
    NativeSurface image(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Width(), Height()));
    CheckCairo(cairo_surface_status(image.surface), "cannot make the picture's image");
    {
        CairoScope cr(image.surface);
        cairo_set_source_surface(cr.get(), DrawSurfaceAccess::Cairo(*this), 0, 0);
        cairo_paint(cr.get());
        CheckCairo(cairo_status(cr.get()), "cannot replay the picture");
    }
    std::vector<unsigned char> bytes;
    CheckCairo(cairo_surface_write_to_png_stream(image.surface, AppendToVector, &bytes),
               "cannot encode the picture as PNG");
    return bytes;
}

std::vector<unsigned char> Picture::EncodePNG() const {
    return finished_ ? png_ : RenderPNG();
}

std::string Picture::EncodeSVG() const {
    if (!finished_) {
        // The recording ends with the SVG document; keep the image first.
        png_ = RenderPNG();
        cairo_surface_t* svg = DrawSurfaceAccess::Cairo(*this);
        cairo_surface_finish(svg);
        finished_ = true;
        const cairo_status_t status = cairo_surface_status(svg);
        if (status != CAIRO_STATUS_SUCCESS) {
            svgFailure_ =
                std::string("cannot encode the picture as SVG: ") + cairo_status_to_string(status);
        }
    }
    if (!svgFailure_.empty()) {
        throw std::runtime_error(svgFailure_);
    }
    return svg_;
}

void PutPictureOnClipboard(const Picture& picture, platform::Clipboard& clipboard) {
    // Both encodings first, so that a failure leaves the clipboard untouched.
    std::string svg = picture.EncodeSVG();
    const std::vector<unsigned char> png = picture.EncodePNG();
    clipboard.Clear();
    clipboard.SetData(platform::kPNGFlavour, std::string(png.begin(), png.end()));
    clipboard.SetData(platform::kSVGFlavour, std::move(svg));
}
