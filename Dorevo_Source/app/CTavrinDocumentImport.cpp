// The design document's import commands: the get-file choosers, the reader of each command and
// the sub-design spacing dialog.
#include "app/CTavrinDocument.h"

#include "app/FileDialogs.h"
#include "design/StFinalChange.h"
#include "geometry/Alerts.h"
#include "geometry/DXF_Token.h"
#include "geometry/Peg.h"
#include "geometry/Token.h"
#include "geometry/TvError.h"
#include "view/CTavrinView.h"
#include "view/LibraryWindow.h"
#include "view/OptionDialogs.h"

#include "platform/core/AlertService.h"
#include "platform/framework/PlatformBackend.h"
#include "platform/framework/UCursor.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The commands whose chosen file comes back to HandleDialogs.
constexpr long kImportDXF = 1038;
constexpr long kImportLibrary = 1041;
constexpr long kImportParts = 1042;
constexpr long kImportNets = 1043;
constexpr long kImportSetup = 1044;
constexpr long kCompareNets = 1063;
constexpr long kCompareParts = 1064;
constexpr long kImportPartsAndNets = 1073;
constexpr long kImportSubDesign = 1114;
constexpr long kImportPDF = 1151;

constexpr ResIDT kSubDesignSpacingLayout = 2043;

// More copies than this are read only when the user agrees.
constexpr int64_t kCopiesReadWithoutAsking = 1000;

const char* ChooserTitle(long command) {
    switch (command) {
    case kImportDXF:
        return "Import DXF Drawing";
    case kImportLibrary:
        return "Import Library";
    case kImportParts:
        return "Import Part List";
    case kImportNets:
        return "Import Net List";
    case kImportSetup:
        return "Import Setup";
    case kCompareNets:
        return "Compare Nets";
    case kCompareParts:
        return "Compare Parts";
    case kImportPartsAndNets:
        return "Import Parts and Nets";
    case kImportSubDesign:
        return "Import Sub-Design";
    case kImportPDF:
        return "Import PDF Underlay";
    default:
        return "Import";
    }
}

// A whole number with a comma between each group of three digits: 100,000,000.
std::string WithThousands(int64_t count) {
    std::string digits = std::to_string(count);
    const std::size_t first = digits.front() == '-' ? 1 : 0;
    for (std::size_t at = digits.size(); at > first + 3; at -= 3) {
        digits.insert(at - 3, ",");
    }
    return digits;
}

// Asks before a step and repeat of more than a thousand copies: a caution alert with the count,
// Cancel the default. True for OK.
bool ConfirmManyCopies(int64_t copies, const std::filesystem::path& file) {
    const platform::Alert alert{
        platform::AlertKind::CautionOkCancel,
        "Step and repeat would read " + WithThousands(copies) + " copies of \u201C" +
            file.filename().string() + "\u201D.",
        "Reading that many copies can take very long, and the program does not answer "
        "meanwhile. Cancel reads none; larger spacings give fewer copies."};
    return platform::ShowAlert(alert) == platform::kAlertOk;
}

// A token of kind `TokenKind` over the file, or null after a stop alert naming the file and the
// reason when it cannot be opened.
template <class TokenKind>
std::unique_ptr<TokenKind> OpenForImport(const std::filesystem::path& file) {
    try {
        return std::make_unique<TokenKind>(file);
    } catch (const ReadError& error) {
        ShowOpenFailure(file, OpenFailureReason(error));
        return nullptr;
    }
}

// Runs `read` under the watch cursor; the read error that ended it, if one did, for an alert
// shown once the cursor is back.
template <class Read> std::optional<ReadError> ReadUnderWatch(Read&& read) {
    const StWatchCursor watch;
    try {
        read();
    } catch (const ReadError& error) {
        return error;
    }
    return std::nullopt;
}

// Ends the pending command of a chooser when the chooser and its import end, however they end.
class EndOfChooser {
public:
    explicit EndOfChooser(CTavrinDocument& document) : document_(document) {}
    ~EndOfChooser() { document_.DisposeNavDialog(); }
    EndOfChooser(const EndOfChooser&) = delete;
    EndOfChooser& operator=(const EndOfChooser&) = delete;

private:
    CTavrinDocument& document_;
};

} // namespace

// ---- The choosers ----

void CTavrinDocument::Import_Text_Dialog(long command) {
    RunImportChooser(command, false);
}

void CTavrinDocument::Import_PDF_Dialog() {
    RunImportChooser(kImportPDF, true);
}

void CTavrinDocument::RunImportChooser(long command, bool pdf) {
    FileChooserRequest request;
    request.title = ChooserTitle(command);
    request.filters = {pdf ? PDFFileFilter() : ImportFileFilter()};
    // Each command starts in the folder it was last used in; the underlay shares Save As's.
    request.preferenceKey = pdf ? kSaveFolderKey : static_cast<uint32_t>(command);
    request.parent = GetWindow();
    request.multiple = false;
    pendingCommand_ = command;
    const EndOfChooser end(*this);
    std::vector<std::filesystem::path> files;
    if (!PlatformBackend::Current().ChooseFilesToOpen(request, files) || files.empty()) {
        return;
    }
    HandleDialogs(command, files.front());
}

void CTavrinDocument::DisposeNavDialog() {
    pendingCommand_ = SpacingDialog() != nullptr ? kImportSubDesign : 0;
}

void CTavrinDocument::HandleDialogs(long command, const std::filesystem::path& file) {
    switch (command) {
    case kImportDXF:
        Import_DXF(file);
        break;
    case kImportLibrary:
        ImportLib(file);
        break;
    case kImportParts:
        ImportParts(file);
        break;
    case kImportNets:
        ImportNets(file);
        break;
    case kImportSetup:
        ImportSetup(file);
        break;
    case kCompareNets:
        CompareNets(file);
        break;
    case kCompareParts:
        CompareParts(file);
        break;
    case kImportPartsAndNets:
        ImportPartsAndNets(file);
        break;
    case kImportSubDesign:
        ImportSubDesign(file);
        break;
    case kImportPDF:
        ImportPDF(file);
        break;
    default:
        break;
    }
}

// ---- The readers ----

void CTavrinDocument::ImportLib(const std::filesystem::path& file) {
    if (std::unique_ptr<FileToken> token = OpenForImport<FileToken>(file)) {
        if (const auto failure = ReadUnderWatch([&] { design_.ReadLibrary(*token); })) {
            PostReadErrorAlert(*failure, *token);
        }
        // Also after an error: the types read before it are in the library.
        LibraryWindow::UpdateLibraryParts(view_);
    }
}

void CTavrinDocument::ImportParts(const std::filesystem::path& file) {
    if (std::unique_ptr<FileToken> token = OpenForImport<FileToken>(file)) {
        if (const auto failure = ReadUnderWatch([&] { design_.ReadParts(*token, *view_); })) {
            PostReadErrorAlert(*failure, *token);
        }
        view_->RefreshDeferredParts();
    }
}

void CTavrinDocument::ImportNets(const std::filesystem::path& file) {
    if (std::unique_ptr<FileToken> token = OpenForImport<FileToken>(file)) {
        if (const auto failure = ReadUnderWatch([&] { design_.ReadNets(*token, *view_); })) {
            PostReadErrorAlert(*failure, *token);
        }
    }
}

void CTavrinDocument::ImportPartsAndNets(const std::filesystem::path& file) {
    if (std::unique_ptr<FileToken> token = OpenForImport<FileToken>(file)) {
        if (const auto failure =
                ReadUnderWatch([&] { design_.ReadPartsAndNets(*token, *view_); })) {
            PostReadErrorAlert(*failure, *token);
        }
        view_->RefreshDeferredParts();
    }
}

void CTavrinDocument::ImportSetup(const std::filesystem::path& file) {
    // The view's block is applied; a tools block is skipped like every other record.
    if (std::unique_ptr<FileToken> token = OpenForImport<FileToken>(file)) {
        if (const auto failure =
                ReadUnderWatch([&] { design_.ReadSeparateSetup(*token, *view_); })) {
            PostReadErrorAlert(*failure, *token);
        }
    }
}

void CTavrinDocument::Import_DXF(const std::filesystem::path& file) {
    if (std::unique_ptr<DXF_Token> token = OpenForImport<DXF_Token>(file)) {
        if (const auto failure = ReadUnderWatch([&] { design_.ReadDXF(*token, *view_); })) {
            PostReadErrorAlert(*failure, *token);
        }
        view_->Refresh();
    }
}

void CTavrinDocument::ImportPDF(const std::filesystem::path& file) {
    if (const auto failure = ReadUnderWatch([&] { view_->ReadPDF(file); })) {
        PostStopAlert(failure->Message());
    }
}

void CTavrinDocument::ImportSubDesign(const std::filesystem::path& file) {
    int64_t columns = 1;
    int64_t rows = 1;
    if (stepAndRepeat_) {
        // A board narrower (lower) than one spacing gives no column (row): nothing is read.
        columns = subDesignXSpacing_ > 0 ? view_->Width() / subDesignXSpacing_ : 1;
        rows = subDesignYSpacing_ > 0 ? view_->Height() / subDesignYSpacing_ : 1;
    }
    const int64_t copies = columns * rows;
    if (copies == 0) {
        return;
    }
    if (copies > kCopiesReadWithoutAsking && !ConfirmManyCopies(copies, file)) {
        return;
    }
    // Final however the import ends: the moves of the last copies of a step and repeat come after
    // the reader's own flush.
    const StFinalChange change;
    std::optional<ReadError> failure;
    std::unique_ptr<FileToken> failed;
    {
        const StWatchCursor watch;
        for (int64_t row = 0; row < rows && !failure; ++row) {
            for (int64_t column = 0; column < columns && !failure; ++column) {
                std::unique_ptr<FileToken> token;
                try {
                    token = std::make_unique<FileToken>(file);
                    design_.ReadSubDesign(*token, *view_);
                } catch (const ReadError& error) {
                    // Without a token the file could not be opened (again).
                    failure = error;
                    failed = std::move(token);
                    break;
                }
                // Within the board: column x spacing is less than the board's width.
                const int64_t x = stepAndRepeat_ ? column * subDesignXSpacing_ : subDesignXSpacing_;
                const int64_t y = stepAndRepeat_ ? row * subDesignYSpacing_ : subDesignYSpacing_;
                if (x != 0 || y != 0) {
                    design_.MoveSelected(Peg(static_cast<int32_t>(x), static_cast<int32_t>(y)));
                }
            }
        }
        if (copies > 1) {
            design_.DeselectAllParts(*view_);
            design_.DeselectAllPegWebs(*view_);
            design_.DeselectAllLayerPegs();
        }
        view_->Refresh();
    }
    if (failure) {
        if (failed) {
            PostReadErrorAlert(*failure, *failed);
        } else {
            ShowOpenFailure(file, OpenFailureReason(*failure));
        }
    }
}

// ---- The sub-design spacing dialog ----

SubDesignSpacingDialog* CTavrinDocument::SpacingDialog() const {
    if (spacingDialog_ == nullptr) {
        return nullptr;
    }
    // The dialog is a sub-commander of the document for as long as it exists.
    const auto& subs = GetSubCommanders();
    return std::find(subs.begin(), subs.end(), spacingDialog_) != subs.end() ? spacingDialog_
                                                                             : nullptr;
}

void CTavrinDocument::SetupSubDesignSpacingDialog() {
    if (SubDesignSpacingDialog* open = SpacingDialog()) {
        pendingCommand_ = kImportSubDesign;
        open->Select();
        return;
    }
    LWindow* window = LWindow::CreateWindow(kSubDesignSpacingLayout, this);
    auto* dialog = dynamic_cast<SubDesignSpacingDialog*>(window);
    if (dialog == nullptr) {
        delete window;
        throw std::logic_error("CTavrinDocument::SetupSubDesignSpacingDialog: layout 2043 is "
                               "not the sub-design spacing dialog");
    }
    dialog->SetXSpacing(subDesignXSpacing_);
    dialog->SetYSpacing(subDesignYSpacing_);
    spacingDialog_ = dialog;
    pendingCommand_ = kImportSubDesign;
    dialog->Show();
    dialog->Select();
}

void CTavrinDocument::HandleSubDesignSpacingDialog() {
    SubDesignSpacingDialog* dialog = SpacingDialog();
    if (dialog == nullptr) {
        return;
    }
    subDesignXSpacing_ = dialog->GetXSpacing();
    subDesignYSpacing_ = dialog->GetYSpacing();
    stepAndRepeat_ = dialog->Multiple();
    // Closed before the chooser runs; its answer is the last thing it did.
    spacingDialog_ = nullptr;
    delete dialog;
    Import_Text_Dialog(kImportSubDesign);
}

bool CTavrinDocument::AllowSubRemoval(LCommander* sub) {
    if (sub != nullptr && sub == scamDialog_) {
        scamDialog_ = nullptr;
        GiveKeyboardBack(*sub);
        return true;
    }
    if (sub != nullptr && sub == spacingDialog_) {
        spacingDialog_ = nullptr;
        if (pendingCommand_ == kImportSubDesign) {
            pendingCommand_ = 0;
        }
        return true;
    }
    return LSingleDoc::AllowSubRemoval(sub);
}
