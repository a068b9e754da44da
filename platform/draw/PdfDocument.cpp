// PDF documents through poppler.
#include "platform/draw/PdfDocument.h"

#include "platform/draw/PdfNative.h"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>

namespace {

// The whole file, or false when it cannot be read.
bool ReadWholeFile(const std::filesystem::path& file, std::string& bytes) {
    // Binary mode passes the bytes through as they are in the file.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

} // namespace

std::unique_ptr<PdfDocument> PdfDocument::Open(const std::filesystem::path& file,
                                               std::string* whyNot) {
    // Returns a null pointer, which becomes an empty std::unique_ptr at each `return refuse(...)`.
    auto refuse = [whyNot](const std::string& reason) {
        if (whyNot != nullptr) {
            *whyNot = reason;
        }
        return nullptr;
    };
    std::error_code error;
    // The overload with an error code reports failure through `error` instead of throwing. A
    // missing file is not an error worth naming, so it gets "no such file", while an error such as
    // permission denied on a directory gives its own message.
    const std::filesystem::file_status status = std::filesystem::status(file, error);
    if (!std::filesystem::exists(status)) {
        return refuse(error && error != std::errc::no_such_file_or_directory ? error.message()
                                                                             : "no such file");
    }
    if (!std::filesystem::is_regular_file(status)) {
        return refuse("not a file");
    }
    std::string bytes;
    // errno is cleared so that a value left over from an earlier call is not reported. A read that
    // fails without setting errno gets the generic reason.
    errno = 0;
    if (!ReadWholeFile(file, bytes)) {
        return refuse(errno != 0 ? std::generic_category().message(errno)
                                 : "the file cannot be read");
    }
    // An empty file is refused here, before poppler sees it.
    if (bytes.empty()) {
        return refuse("the file is empty");
    }
    // GBytes copies the data; the document keeps its own reference to it.
    GBytes* data = g_bytes_new(bytes.data(), bytes.size());
    GError* failure = nullptr;
    PopplerDocument* document = poppler_document_new_from_bytes(data, nullptr, &failure);
    g_bytes_unref(data);
    if (document == nullptr) {
        const std::string reason = failure != nullptr && failure->message != nullptr
                                       ? failure->message
                                       : "not a PDF document";
        // The reason is copied out first because the message belongs to the error that
        // g_clear_error frees.
        g_clear_error(&failure);
        return refuse(reason);
    }
    const int count = poppler_document_get_n_pages(document);
    if (count < 1) {
        // No PdfNative owns the document yet, so it is released here.
        g_object_unref(document);
        return refuse("the document has no pages");
    }
    // The constructor is private, so std::make_unique cannot reach it. PdfNative takes over the
    // document and one empty slot for each page.
    return std::unique_ptr<PdfDocument>(
        new PdfDocument(std::make_unique<PdfNative>(document, count)));
}

PdfDocument::PdfDocument(std::unique_ptr<PdfNative> native) : native_(std::move(native)) {}

PdfDocument::~PdfDocument() = default;

int PdfDocument::PageCount() const {
    // The slots were made one for each page when the document was opened, so their number is the
    // page count.
    return static_cast<int>(native_->pages.size());
}

DorevoRect PdfDocument::PageBox(int pageNumber) const {
    PopplerPage* page = PdfAccess::Page(*this, pageNumber);
    double width = 0;
    double height = 0;
    poppler_page_get_size(page, &width, &height);
    PopplerRectangle crop{};
    poppler_page_get_crop_box(page, &crop);
    // The crop box's corners may come in either order; the minimum of each pair is the lower-left
    // corner. Width and height come from poppler_page_get_size, not from the crop box.
    return {std::min(crop.x1, crop.x2), std::min(crop.y1, crop.y2), width, height};
}

PopplerPage* PdfAccess::Page(const PdfDocument& document, int pageNumber) {
    PdfNative& native = *document.native_;
    if (pageNumber < 1 || pageNumber > static_cast<int>(native.pages.size())) {
        throw std::out_of_range("page " + std::to_string(pageNumber) +
                                " is not in the PDF document, which has " +
                                std::to_string(native.pages.size()) + " page(s)");
    }
    // A reference into the slot, so a page fetched once is stored and returned on every later
    // call. Poppler counts pages from 0.
    PopplerPage*& page = native.pages[static_cast<size_t>(pageNumber - 1)];
    if (page == nullptr) {
        page = poppler_document_get_page(native.document, pageNumber - 1);
        // On failure the slot stays null, so a later call asks poppler again.
        if (page == nullptr) {
            throw std::runtime_error("cannot read page " + std::to_string(pageNumber) +
                                     " of the PDF document");
        }
    }
    return page;
}
