// A PDF document opened for drawing its pages: the underlay shown beneath the board.
#pragma once

#include "platform/draw/DorevoTypes.h"

#include <filesystem>
#include <memory>
#include <string>

struct PdfNative;

// An open PDF document, read whole into memory when opened, so that a later change of the file
// does not disturb it. Pages are numbered from 1. Drawn through DorevoContext::DrawPDFPage.
class PdfDocument {
public:
    // The document in the file, or null when it cannot be read as a PDF with at least one page
    // (missing, unreadable, damaged beyond repair, encrypted); then `whyNot`, when given, receives
    // the reason in a few words.
    static std::unique_ptr<PdfDocument> Open(const std::filesystem::path& file,
                                             std::string* whyNot = nullptr);

    ~PdfDocument();
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    int PageCount() const;

    // The page's box in PDF points: its lower-left corner in the page's own space and its size as
    // shown (turned when the page is rotated). Throws std::out_of_range for a page not in the
    // document.
    DorevoRect PageBox(int pageNumber) const;

private:
    friend struct PdfAccess;
    explicit PdfDocument(std::unique_ptr<PdfNative> native);

    std::unique_ptr<PdfNative> native_;
};
