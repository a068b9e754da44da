// The printed page: a Cairo recording surface, replayed into a PDF surface or a print job's page.
#include "platform/draw/PrintedPage.h"

#include "platform/core/AtomicFileSink.h"
#include "platform/draw/CairoNative.h"

#include <cairo-pdf.h>

#include <exception>
#include <string>

namespace {

// PDF user space is measured in points, 72 to the inch. Dividing this by the print resolution
// gives the size of one page pixel in points.
constexpr double kPointsPerInch = 72.0;

// What the PDF surface writes goes to the file's temporary copy. No exception may cross Cairo:
// a failure becomes a write error, and its message is kept for the caller.
struct PdfSink {
    platform::AtomicFileSink file;
    std::string failure;
};

// This is Cairo's write callback for the PDF stream, and no exception may leave it. Only the first
// failure's message is kept. Every failure returns a write error, which Cairo records as the PDF
// surface's status.
cairo_status_t WriteToSink(void* closure, const unsigned char* data, unsigned int length) {
    auto* sink = static_cast<PdfSink*>(closure);
    try {
        sink->file.Write(data, length);
        return CAIRO_STATUS_SUCCESS;
    } catch (const std::exception& error) {
        if (sink->failure.empty()) {
            sink->failure = error.what();
        }
        return CAIRO_STATUS_WRITE_ERROR;
    }
}

// Draws the recording with its top-left corner at the offset, so that one page pixel becomes
// `scale` units of the target. The clip to the page rectangle keeps anything outside the page off
// the target. Save and restore leave the caller's transform, clip and source as they were.
void Replay(cairo_t* cr, const DrawSurface& page, double offsetX, double offsetY, double scale) {
    cairo_save(cr);
    cairo_translate(cr, offsetX, offsetY);
    cairo_scale(cr, scale, scale);
    cairo_rectangle(cr, 0, 0, page.Width(), page.Height());
    cairo_clip(cr);
    cairo_set_source_surface(cr, DrawSurfaceAccess::Cairo(page), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}

} // namespace

// CheckSize runs before the zero test. The recording surface is bounded by the page's own extents.
PrintedPage::PrintedPage(SDimension32 size) : PrintPage(size), port_(*this) {
    CheckSize(size.width, size.height, "a printed page");
    if (size.width == 0 || size.height == 0) {
        throw std::invalid_argument("a printed page needs at least one pixel on each side");
    }
    const cairo_rectangle_t extents{0, 0, static_cast<double>(size.width),
                                    static_cast<double>(size.height)};
    Replace(std::make_unique<NativeSurface>(
                cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents)),
            size.width, size.height);
}

// The PDF page takes the paper's size. The recording is offset by the margins and scaled by 72
// over the resolution. For example, at 300 dpi the scale is 0.24, so a page 2550 pixels wide comes
// out 612 points wide.
void PrintedPage::WritePDF(const std::filesystem::path& file, const LPrintSpec& spec) const {
    const std::string where = " (" + file.string() + ")";
    PdfSink sink{platform::AtomicFileSink(file), {}};
    cairo_surface_t* pdf = cairo_pdf_surface_create_for_stream(
        WriteToSink, &sink, spec.PaperWidth(), spec.PaperHeight());
    cairo_status_t status = cairo_surface_status(pdf);
    if (status == CAIRO_STATUS_SUCCESS) {
        cairo_pdf_surface_set_metadata(pdf, CAIRO_PDF_METADATA_CREATOR, "Tavrin PCB");
        // The recording is flushed so that all pending drawing on it is used as a source.
        cairo_surface_flush(DrawSurfaceAccess::Cairo(*this));
        {
            CairoScope cr(pdf);
            Replay(cr.get(), *this, spec.LeftMargin(), spec.TopMargin(),
                   kPointsPerInch / spec.GetResolution());
            cairo_show_page(cr.get());
            // The context's status is read while the context still exists, before the scope
            // destroys it.
            status = cairo_status(cr.get());
        }
        // Finishing writes the rest of the PDF through WriteToSink, so write errors can appear
        // here. The surface status is read only when drawing succeeded, so the first error is the
        // one reported.
        cairo_surface_finish(pdf);
        if (status == CAIRO_STATUS_SUCCESS) {
            status = cairo_surface_status(pdf);
        }
    }
    cairo_surface_destroy(pdf);
    // A sink failure is reported first because it carries the underlying message. Commit is
    // reached only when neither the sink nor Cairo reported an error.
    if (!sink.failure.empty()) {
        throw std::runtime_error("cannot write the printed page" + where + ": " + sink.failure);
    }
    CheckCairo(status, ("cannot write the printed page" + where).c_str());
    sink.file.Commit();
}

void PrintedPage::ReplayOnto(void* cairoContext, double scale) const {
    auto* cr = static_cast<cairo_t*>(cairoContext);
    // The recording is flushed before it is used as a source, as in WritePDF.
    cairo_surface_flush(DrawSurfaceAccess::Cairo(*this));
    Replay(cr, *this, 0, 0, scale);
    CheckCairo(cairo_status(cr), "cannot print the page");
}

void InstallPrintedPages() {
    SetPrintPageFactory([](SDimension32 size) -> std::unique_ptr<PrintPage> {
        return std::make_unique<PrintedPage>(size);
    });
}
