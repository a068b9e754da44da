// A printed page: what the printout's panes draw on, kept as vector drawing and then written as a
// page of a PDF file or replayed on the page a printer's print job gives.
#pragma once

#include "platform/draw/DrawSurface.h"
#include "platform/draw/PixelPort.h"
#include "platform/framework/LPrintout.h"

#include <filesystem>

// A surface of Width() x Height() page pixels that records everything pixel ports and Dorevo
// contexts draw on it (nothing drawn outside the page is kept), with the one pixel port the
// printout's panes draw through (its origin at the page's top-left corner). Owns its recording.
class PrintedPage final : public PrintPage, public DrawSurface {
public:
    // Throws std::invalid_argument unless each side is 1 to kMaxSide.
    explicit PrintedPage(SDimension32 size);

    PixelPort& Port() { return port_; }

    void WritePDF(const std::filesystem::path& file, const LPrintSpec& spec) const override;
    // Paints the page on a print job's page: `cairoContext` is the backend's Cairo context (a
    // cairo_t*, given untyped so that this header names no Cairo type), with the page's top-left
    // corner at its origin; one page pixel is `scale` of its units. The vector drawing stays
    // vector. Throws std::runtime_error when the context fails.
    void ReplayOnto(void* cairoContext, double scale) const;

private:
    PixelPort port_;
};

// Makes every page the framework asks for (MakePrintPage) a PrintedPage.
void InstallPrintedPages();
