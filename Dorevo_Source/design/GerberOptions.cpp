// The photoplot options: defaults, the "GerberOptions" block and the options dialog.
#include "design/GerberOptions.h"

#include "geometry/SaveStream.h"
#include "geometry/Token.h"
#include "geometry/TvError.h"
#include "platform/framework/FrameworkTypes.h"
#include "platform/framework/LDialogBox.h"

#include <stdexcept>
#include <string>

namespace {

constexpr const char* kKeys[GerberOptions::kFlagCount] = {
    "NormalLayers",     "NormalLayersFlipOdd",     "NormalLayersFlipEven",
    "PlaneLayers",      "PlaneLayersFlipOdd",      "PlaneLayersFlipEven",
    "SilkLayers",       "SilkLayersFlipOdd",       "SilkLayersFlipEven",
    "SolderMaskLayers", "SolderMaskLayersFlipOdd", "SolderMaskLayersFlipEven",
};

constexpr short kReadErrorList = 708;
constexpr short kEndsInsideBlock = 7;

// The output flag of each group is a box whose title is its check box; the mirror flags are the
// two check boxes inside it (O odd, E even).
constexpr std::array<int32_t, GerberOptions::kFlagCount> kPaneIDs = {
    FourCCId("Norm"), FourCCId("NorO"), FourCCId("NorE"), FourCCId("Plan"),
    FourCCId("PlaO"), FourCCId("PlaE"), FourCCId("Silk"), FourCCId("SilO"),
    FourCCId("SilE"), FourCCId("Sold"), FourCCId("SolO"), FourCCId("SolE"),
};

// A delimiter is never a key's word.
bool IsDelimiter(const Token& token) {
    return token == "{" || token == "}";
}

} // namespace

GerberOptions::GerberOptions() {
    for (Flag output : {NormalLayers, PlaneLayers, SilkLayers, SolderMaskLayers}) {
        flags_[output] = true;
    }
}

const char* GerberOptions::Key(Flag flag) {
    return flag < kFlagCount ? kKeys[flag] : "";
}

const std::array<int32_t, GerberOptions::kFlagCount>& GerberOptions::DialogPaneIDs() {
    return kPaneIDs;
}

void GerberOptions::Write(SaveStream& out) const {
    out << "GerberOptions" << Delimiter{"{\n"};
    for (std::size_t flag = 0; flag < kFlagCount; ++flag) {
        out << kKeys[flag] << (flags_[flag] ? "yes\n" : "no\n");
    }
    out << Delimiter{"}\n"} << "\n";
}

void GerberOptions::Read(Token& token) {
    ++token;
    if (token != "{") {
        token.FailSyntax();
    }
    ++token;
    while (token.current()) {
        if (token == "{") {
            // A block of a newer writer: its closing "}" is not the end of the options.
            token.IgnoreBlock();
            continue;
        }
        std::size_t flag = 0;
        while (flag < kFlagCount && !(token == kKeys[flag])) {
            ++flag;
        }
        if (flag < kFlagCount) {
            ++token;
            if (IsDelimiter(token)) {
                token.FailSyntax();
            }
            if (token.EndOfData() && token.length() == 0) {
                token.Fail(ReadError(kReadErrorList, kEndsInsideBlock, ""));
            }
            flags_[flag] = token == "yes";
        }
        ++token;
    }
    // The loop also stops where the text ends; only the block's own "}" ends it whole.
    if (token != "}") {
        token.Fail(ReadError(kReadErrorList, kEndsInsideBlock, ""));
    }
}

bool GerberOptions::DialogOK(LCommander* super) {
    StDialogHandler handler(kDialogLayoutID, super);
    LDialogBox* dialog = handler.GetDialog();
    std::array<LPane*, kFlagCount> panes{};
    for (std::size_t flag = 0; flag < kFlagCount; ++flag) {
        panes[flag] = dialog->FindPaneByID(kPaneIDs[flag]);
        if (panes[flag] == nullptr) {
            throw std::logic_error("GerberOptions::DialogOK: dialog " +
                                   std::to_string(kDialogLayoutID) + " has no control for " +
                                   kKeys[flag]);
        }
        panes[flag]->SetValue(flags_[flag] ? 1 : 0);
    }
    dialog->Show();
    for (;;) {
        const MessageT message = handler.DoDialog();
        if (message == msg_Cancel) {
            return false;
        }
        if (message == msg_OK) {
            for (std::size_t flag = 0; flag < kFlagCount; ++flag) {
                flags_[flag] = panes[flag]->GetValue() != 0;
            }
            return true;
        }
    }
}
