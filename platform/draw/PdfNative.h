// Private to platform/draw: the poppler objects behind PdfDocument.
#pragma once

#include "platform/draw/PdfDocument.h"

#include <poppler.h>

#include <vector>

// Owns the poppler document and its pages, fetched once each when first needed.
struct PdfNative {
    PdfNative(PopplerDocument* opened, int count)
        : document(opened), pages(static_cast<size_t>(count), nullptr) {}
    ~PdfNative() {
        for (PopplerPage* page : pages) {
            if (page != nullptr) {
                g_object_unref(page);
            }
        }
        g_object_unref(document);
    }
    PdfNative(const PdfNative&) = delete;
    PdfNative& operator=(const PdfNative&) = delete;

    PopplerDocument* document;
    std::vector<PopplerPage*> pages;
};

struct PdfAccess {
    // The poppler page of `pageNumber` (from 1); throws std::out_of_range for a page not in the
    // document, std::runtime_error when poppler cannot give it.
    static PopplerPage* Page(const PdfDocument& document, int pageNumber);
};
