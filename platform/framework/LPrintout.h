// Printing in the framework: the print record (LPrintSpec), the page a printout draws on
// (PrintPage, made by the drawing layer), the printout (LPrintout, a view built from a layout)
// and the placeholder pane that holds what is printed (LPlaceHolder).
#pragma once

#include "platform/framework/LView.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

// The print record of a document: the page format (the paper and its printable area, in points
// of 1/72 inch), the resolution the page is laid out at (pixels per inch), the highest
// resolution the current printer reported, and the print settings of our tab in the print dialog
// (fit to page, horizontal and vertical placement of the board). The page rectangle is the
// printable area in pixels at the resolution, with (0, 0) at its top-left corner.
class LPrintSpec {
public:
    // The placement choices.
    static constexpr int16_t kPlaceLeft = 3;
    static constexpr int16_t kPlaceCentreHorizontally = 4;
    static constexpr int16_t kPlaceRight = 5;
    static constexpr int16_t kPlaceTop = 6;
    static constexpr int16_t kPlaceCentreVertically = 7;
    static constexpr int16_t kPlaceBottom = 8;
    // The resolution when the printer reports none.
    static constexpr int32_t kDefaultResolution = 600;

    // A4 portrait with margins of a quarter inch, at the default resolution; the board at the
    // printable area's top-left corner, at scale.
    LPrintSpec();

    // The paper's size and the margins of its printable area, in points. Throws
    // std::invalid_argument for a size that is not positive and finite, a margin below 0, or
    // margins that leave no printable area.
    void SetPageFormat(double paperWidth, double paperHeight, double leftMargin, double topMargin,
                       double rightMargin, double bottomMargin);
    double PaperWidth() const { return mPaperWidth; }
    double PaperHeight() const { return mPaperHeight; }
    double LeftMargin() const { return mLeftMargin; }
    double TopMargin() const { return mTopMargin; }
    double RightMargin() const { return mRightMargin; }
    double BottomMargin() const { return mBottomMargin; }

    // Pixels per inch the page is laid out at; throws std::invalid_argument below 1.
    void SetResolution(int32_t pixelsPerInch);
    int32_t GetResolution() const { return mResolution; }
    // The current printer's highest resolution as its print session reported it; 0 when none
    // did. Below 0 is taken as 0.
    void SetPrinterResolution(int32_t pixelsPerInch);
    int32_t GetPrinterResolution() const { return mPrinterResolution; }

    // The printable area in pixels at the resolution: (0, 0) at its top-left corner.
    void GetPageRect(Rect& outRect) const;
    // The paper in the same pixels (its top-left corner at minus the margins).
    void GetPaperRect(Rect& outRect) const;

    // The print settings.
    bool FitToPage() const { return mFitToPage; }
    void SetFitToPage(bool fit) { mFitToPage = fit; }
    // 3 left, 4 centre, 5 right.
    int16_t HorizontalPlacement() const { return mHorizontalPlacement; }
    // 6 top, 7 centre, 8 bottom.
    int16_t VerticalPlacement() const { return mVerticalPlacement; }
    // Throw std::invalid_argument for a choice not in the ranges above.
    void SetHorizontalPlacement(int16_t choice);
    void SetVerticalPlacement(int16_t choice);

private:
    int32_t ToPixels(double points) const;

    double mPaperWidth = 0;
    double mPaperHeight = 0;
    double mLeftMargin = 0;
    double mTopMargin = 0;
    double mRightMargin = 0;
    double mBottomMargin = 0;
    int32_t mResolution = kDefaultResolution;
    int32_t mPrinterResolution = 0;
    bool mFitToPage = false;
    int16_t mHorizontalPlacement = kPlaceLeft;
    int16_t mVerticalPlacement = kPlaceTop;
};

// One printed page as the framework sees it: the surface the printout's panes draw on, in the
// page's pixels, made by the drawing layer (SetPrintPageFactory) and handed to the backend, which
// sends it to the printer or writes it to a file.
class PrintPage {
public:
    explicit PrintPage(SDimension32 size) : mSize(size) {}
    virtual ~PrintPage() = default;
    PrintPage(const PrintPage&) = delete;
    PrintPage& operator=(const PrintPage&) = delete;

    SDimension32 Size() const { return mSize; }
    // Writes what was drawn as a one-page PDF file of the print record's paper, the page's pixels
    // laid on its printable area at the print record's resolution. The file is replaced only once
    // it is whole; throws std::runtime_error (naming the file) when it cannot be written.
    virtual void WritePDF(const std::filesystem::path& file, const LPrintSpec& spec) const = 0;

private:
    SDimension32 mSize;
};

using PrintPageFactory = std::function<std::unique_ptr<PrintPage>(SDimension32 size)>;
// Replaces how pages are made (null: none can be).
void SetPrintPageFactory(PrintPageFactory factory);
// A new page; throws std::logic_error when no drawing layer installed a factory.
std::unique_ptr<PrintPage> MakePrintPage(SDimension32 size);

// A printout (pane class 'prnt'): the root view of the panes drawn on a printed page, built from
// a layout and never shown in a window. Its frame is the page rectangle; it owns its panes and
// its copy of the print spec. What lays the page out (SetPageLayout) runs again once the backend
// knows the printer's page and resolution, before the page is drawn.
class LPrintout : public LView {
public:
    static constexpr ClassIDT class_ID = FourCC("prnt");

    explicit LPrintout(LStream* stream);
    ~LPrintout() override;

    // Builds a printout from its layout; the caller owns it. Throws std::runtime_error when the
    // layout does not exist or is not a printout.
    static LPrintout* CreatePrintout(ResIDT layoutID);

    void SetPrintSpec(const LPrintSpec& spec);
    LPrintSpec& GetPrintSpec() { return mPrintSpec; }
    const LPrintSpec& GetPrintSpec() const { return mPrintSpec; }
    // What lays the page out for the print record: called by LayOutPage with the printout's record.
    void SetPageLayout(std::function<void(LPrintSpec&)> layout) { mPageLayout = std::move(layout); }
    // The backend knows the printer's page and resolution (the printout's print record holds them):
    // the printout takes the page rectangle as its frame and the page layout runs.
    void LayOutPage();

    // Draws every visible pane of the printout on the page. Panes that know how to print draw
    // while GetCurrentPage is the page (the others need a window and draw nothing).
    void DrawPage(PrintPage& page);
    // The page being drawn, or null.
    static PrintPage* GetCurrentPage() { return sCurrentPage; }

    // Runs the print job through the backend: its print dialog, then the page. False when the
    // user cancelled. What laying out, drawing or writing the page throws passes on.
    bool DoPrintJob();

private:
    LPrintSpec mPrintSpec;
    std::function<void(LPrintSpec&)> mPageLayout;
    static inline PrintPage* sCurrentPage = nullptr;
};

// A placeholder (pane class 'plac'): a view in a layout that takes in a pane made elsewhere (its
// occupant), fitted to its frame. The occupant is a sub-pane while it is installed, but it is not
// owned: the placeholder takes it out, undeleted, when it goes.
class LPlaceHolder : public LView {
public:
    static constexpr ClassIDT class_ID = FourCC("plac");

    explicit LPlaceHolder(LStream* stream);
    ~LPlaceHolder() override;

    // Puts the pane inside, its frame at the placeholder's image origin and of the
    // placeholder's size; a previous occupant is taken out (not deleted).
    void InstallOccupant(LPane* occupant);
    // Takes the occupant out (not deleted) and returns it; null when there is none.
    LPane* RemoveOccupant();
    LPane* GetOccupant() const { return mOccupant; }

private:
    LPane* mOccupant = nullptr;
};

// The framework's error code when a layout lacks a pane that code relies on ('nilP').
constexpr FourCharCode kNilPaneError = FourCC("nilP");

// The framework's error with a four-character code, for failures the caller reports.
class LFrameworkError : public std::runtime_error {
public:
    LFrameworkError(FourCharCode code, const std::string& what)
        : std::runtime_error(what), mCode(code) {}
    FourCharCode Code() const { return mCode; }

private:
    FourCharCode mCode;
};
