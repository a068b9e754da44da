// The board view: its state, the mapping between pixels and board dots, clicks and the position
// read-out. Drawing is in CTavrinViewDrawing.cpp (Dorevo) and CTavrinViewPixels.cpp (pixels).
#include "view/CTavrinView.h"
#include "view/CTavrinWindow.h"
#include "view/ColorControl.h"
#include "view/FastRouterWindow.h"
#include "view/InfoWindow.h"
#include "view/LibraryWindow.h"

#include "design/Design.h"
#include "design/StUndoableAction.h"
#include "geometry/Alerts.h"
#include "geometry/LayerReference.h"
#include "geometry/Token.h"
#include "geometry/TvError.h"
#include "geometry/Utilities.h"
#include "parts/Signal.h"
#include "tools/CToolBox.h"
#include "view/OptionDialogs.h"
#include "view/PartAttributesWindow.h"
#include "view/PartEditView.h"
#include "view/PartEditWindow.h"
#include "view/PartNameDialog.h"
#include "view/ReplacementWindow.h"

#include "platform/core/Clipboard.h"
#include "platform/core/LStr255.h"
#include "platform/draw/DorevoContext.h"
#include "platform/draw/OverlayLayer.h"
#include "platform/draw/PdfDocument.h"
#include "platform/framework/LDialogBox.h"
#include "platform/framework/LMenu.h"
#include "platform/framework/LWindow.h"
#include "platform/framework/Layout.h"
#include "platform/framework/UDesktop.h"
#include "platform/framework/UMouseTracking.h"
#include "platform/framework/URegistrar.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>
#include <string>

namespace {

// The design window's pane id of its board view.
constexpr PaneIDT kBoardViewPaneID = 1002;
// The position read-out dialog.
constexpr ResIDT kPositionsLayout = 2006;
// The mark of a command that is on (a diamond; the menus show any mark as a check).
constexpr uint16_t kCommandMark = 19;
// String list 709, the view's prompts: the line and column labels of a paste's read error.
constexpr short kViewPrompts = 709;
constexpr short kPasteLineLabel = 1;
constexpr short kPasteColumnLabel = 2;
// The View menu's item that carries the grid menu.
constexpr CommandT kGridMenuItem = 1081;
// The undo text of a deletion (string list 300).
constexpr int16_t kUndoCutIndex = 4;
// The board view's scroll unit in pixels, both ways.
constexpr int32_t kBoardScrollUnit = 24;

} // namespace

template <void (Design::*align)(CTavrinView&)> void CTavrinView::Align(CTavrinView& view) {
    (view.design_->*align)(view);
    view.Refresh();
}

template <auto flag>
constexpr CTavrinView::ViewCommand CTavrinView::ToggleRow(CommandT command, bool refresh) {
    constexpr auto toggle = [](CTavrinView& view) { view.*flag = !(view.*flag); };
    constexpr auto toggleAndRefresh = [](CTavrinView& view) {
        view.*flag = !(view.*flag);
        view.Refresh();
    };
    constexpr auto marked = [](const CTavrinView& view) { return view.*flag; };
    return {command,
            refresh ? static_cast<void (*)(CTavrinView&)>(toggleAndRefresh)
                    : static_cast<void (*)(CTavrinView&)>(toggle),
            Enabling::Always,
            Bracket::None,
            0,
            marked};
}

template <int n, bool metric>
constexpr CTavrinView::ViewCommand CTavrinView::GridPresetRow(CommandT command) {
    // The presets are whole mils and millimetres: exact in dots.
    constexpr int32_t step = metric ? n * Design::dotsPerMM : n * (Design::dotsPerInch / 1000);
    return {command,
            [](CTavrinView& view) { view.SquareGrid(n, metric); },
            Enabling::Always,
            Bracket::None,
            0,
            [](const CTavrinView& view) { return view.gridX_ == step && view.gridY_ == step; }};
}

// The view's own commands. A row that acts on the design runs only while the view shows one.
const CTavrinView::ViewCommand* CTavrinView::FindViewCommand(CommandT command) {
    using E = Enabling;
    using B = Bracket;
    // The undo texts of list 300.
    constexpr int16_t kArrange = 1;
    constexpr int16_t kMove = 2;
    constexpr int16_t kCut = 4;
    // The Part menu's item of the Align submenu.
    constexpr CommandT kAlignMenu = 1204;
    // The View menu's item of the Colors submenu.
    constexpr CommandT kColorMenu = 1205;
    static constexpr ViewCommand kViewCommands[] = {
        {cmd_Cut, [](CTavrinView& v) { v.design_->CutSelected(v, true); }, E::Selection, B::Always,
         kCut},
        {cmd_Copy, [](CTavrinView& v) { v.design_->CopySelected(); }, E::Selection},
        {cmd_Paste,
         [](CTavrinView& v) {
             v.DoPaste();
             v.Refresh();
         },
         E::ClipboardText},
        {cmd_SelectAll,
         [](CTavrinView& v) {
             v.design_->SelectAll();
             v.Refresh();
         },
         E::WithDesign},
        {1007, [](CTavrinView& v) { v.design_->UngroupSelectedParts(v); }, E::Selection},
        {1008, [](CTavrinView& v) { v.design_->GroupSelectedParts(v, true); }, E::Grouping},
        {1009,
         [](CTavrinView& v) {
             v.design_->Templatize(v);
             LibraryWindow::UpdateLibraryParts(&v);
         },
         E::Templatize},
        {1016, [](CTavrinView& v) { v.design_->NewReplaceSelectedParts(v); }, E::Parts},
        // The part operations: labels, library types and the part editor.
        {1011, [](CTavrinView& v) { v.RenameSelectedParts(); }, E::Parts},
        {1084, [](CTavrinView& v) { v.RevalueSelectedParts(); }, E::Parts},
        {1083, [](CTavrinView& v) { v.UpdateAllParts(); }, E::WithDesign},
        {1046, [](CTavrinView& v) { v.EditSelectedParts(); }, E::Parts},
        {1050, [](CTavrinView& v) { v.MakeNewPartType(); }},
        // An Undo step even when the dialog is cancelled.
        {1115,
         [](CTavrinView& v) {
             v.HandleMoveSelectedDialog();
             v.Refresh();
         },
         E::Selection, B::Always, kMove},
        {1020, [](CTavrinView& v) { v.design_->MoatWithinSelectedWeb(v); }, E::OnePath},
        // The library window: made and filled, or shown and filled afresh; a shown one stays.
        {1022,
         [](CTavrinView& v) {
             if (!LibraryWindow::IsActive() || !LibraryWindow::Existing()->IsVisible()) {
                 LibraryWindow::ShowLibraryParts(&v);
             }
         }},
        {1021, [](CTavrinView& v) { v.design_->PaintSelectedWeb(v); }, E::OnePath},
        {1027, [](CTavrinView& v) { v.ZoomInCenter(); }},
        {1028, [](CTavrinView& v) { v.ZoomOutCenter(); }},
        {1029, [](CTavrinView& v) { v.ZoomFullView(); }},
        // The current layer's path colour, also chosen through the design window's swatch.
        {1030, [](CTavrinView& v) { v.HandleChangeColor(); }},
        // The item that carries the Colors submenu: its status only.
        {kColorMenu, nullptr},
        // The other colours: the current layer's pads and the view's own colours.
        {1052, [](CTavrinView& v) { v.HandleChangePadColor(); }},
        {1054, [](CTavrinView& v) { v.HandleChangeMilGridColor(); }},
        {1055, [](CTavrinView& v) { v.HandleChangeHoleColor(); }},
        {1060, [](CTavrinView& v) { v.HandleChangeBackgroundColor(); }},
        {1071, [](CTavrinView& v) { v.HandleChangeMMGridColor(); }},
        {1153, [](CTavrinView& v) { v.HandleChangePlatedHoleColor(); }},
        {1031, [](CTavrinView& v) { v.Refresh(); }},
        {1023, [](CTavrinView& v) { v.RenameSignal(); }, E::CurrentSignal},
        {1072, [](CTavrinView& v) { v.FindPart(); }, E::WithDesign},
        {1005, [](CTavrinView& v) { v.SetupLayersVisibleDialog(); }, E::WithDesign},
        {1010, [](CTavrinView& v) { v.SetupAddPartDialog(); }, E::Library},
        {1017, [](CTavrinView& v) { v.ShowDeferredParts(); }, E::WithDesign},
        {1110, [](CTavrinView& v) { v.SelectPrintScale(); }},
        {1116, [](CTavrinView& v) { v.SelectSubDesign(); }, E::WithDesign},
        {1047, [](CTavrinView& v) { v.ZoomActualSize(); }},
        {1048, [](CTavrinView& v) { v.ZoomDoubleSize(); }},
        {1062,
         [](CTavrinView& v) {
             v.design_->DuplicateSelected(v);
             v.Refresh();
         },
         E::Selection},
        {1069, [](CTavrinView& v) { v.CopyPicture(); }},
        {1070, [](CTavrinView& v) { v.design_->ReplaceDeferredParts(v); }, E::Deferred},
        {1074, [](CTavrinView& v) { v.design_->LockSelected(true); }, E::Parts},
        {1075, [](CTavrinView& v) { v.design_->LockSelected(false); }, E::Parts},
        {1082,
         [](CTavrinView& v) {
             v.design_->DeferSelected(v);
             v.Refresh();
         },
         E::Parts},
        {1086, &CTavrinView::Align<&Design::AlignOriginHorizontal>, E::Parts, B::IfFiled, kArrange},
        {1087, &CTavrinView::Align<&Design::AlignOriginVertical>, E::Parts, B::IfFiled, kArrange},
        {1088, &CTavrinView::Align<&Design::AlignLeft>, E::Parts, B::IfFiled, kArrange},
        {1089, &CTavrinView::Align<&Design::AlignRight>, E::Parts, B::IfFiled, kArrange},
        {1090, &CTavrinView::Align<&Design::AlignTop>, E::Parts, B::IfFiled, kArrange},
        {1091, &CTavrinView::Align<&Design::AlignBottom>, E::Parts, B::IfFiled, kArrange},
        {1093, &CTavrinView::Align<&Design::AlignNameHorizLeft>, E::Parts, B::IfFiled, kArrange},
        {1094, &CTavrinView::Align<&Design::AlignNameHorizCenter>, E::Parts, B::IfFiled, kArrange},
        {1095, &CTavrinView::Align<&Design::AlignNameHorizRight>, E::Parts, B::IfFiled, kArrange},
        {1096, &CTavrinView::Align<&Design::AlignNameVertTop>, E::Parts, B::IfFiled, kArrange},
        {1097, &CTavrinView::Align<&Design::AlignNameVertCenter>, E::Parts, B::IfFiled, kArrange},
        {1098, &CTavrinView::Align<&Design::AlignNameVertBottom>, E::Parts, B::IfFiled, kArrange},
        {1108, [](CTavrinView& v) { v.design_->ShowPartAttributes(v); }, E::Parts, B::IfFiled,
         kArrange},
        // The item that carries the Align submenu: its status only.
        {kAlignMenu, nullptr, E::Parts},
        {1111,
         [](CTavrinView& v) {
             v.design_->FloodSelectedPaths(v);
             v.Refresh();
         },
         E::SomePath, B::None, 0,
         [](const CTavrinView& v) { return v.design_->SelectedPathsFlooded(); }},
        {1112, [](CTavrinView& v) { v.design_->FlipOver(v); }, E::WithDesign},
        {1113, [](CTavrinView& v) { v.design_->FindOverlappingHoles(v); }, E::WithDesign},
        {1154, [](CTavrinView& v) { v.design_->PruneLibrary(v); }, E::WithDesign},
        // The display flags, and the one flag of every design, which needs no view redrawn.
        ToggleRow<&CTavrinView::fullWidth_>(1001, true),
        ToggleRow<&CTavrinView::outlines_>(1032, true),
        ToggleRow<&CTavrinView::showHoles_>(1033, true),
        ToggleRow<&CTavrinView::solidPads_>(1051, true),
        ToggleRow<&CTavrinView::showNames_>(1103, true),
        ToggleRow<&CTavrinView::showValues_>(1104, true),
        ToggleRow<&CTavrinView::showOrigin_>(1105, true),
        ToggleRow<&CTavrinView::snapToGrid_>(1107, false),
        ToggleRow<&CTavrinView::vectorText_>(1150, true),
        ToggleRow<&CTavrinView::showPinNames_>(1152, true),
        {1109, [](CTavrinView&) { Design::defaultMetric = !Design::defaultMetric; }, E::Always,
         B::None, 0, [](const CTavrinView&) { return Design::defaultMetric; }},
        // The rats nest, all of it or the current net's.
        {1056,
         [](CTavrinView& v) {
             v.design_->DestroyRatsNest();
             v.design_->ConstructRatsNest();
             v.Refresh();
         },
         E::WithDesign},
        {1057,
         [](CTavrinView& v) {
             v.design_->DestroyRatsNest();
             v.Refresh();
         },
         E::WithDesign},
        {1058,
         [](CTavrinView& v) {
             v.design_->DestroyCurrentRatsNest();
             v.design_->ConstructCurrentRatsNest();
             v.Refresh();
         },
         E::WithDesign},
        {1059,
         [](CTavrinView& v) {
             v.design_->DestroyCurrentRatsNest();
             v.Refresh();
         },
         E::WithDesign},
        // The layer commands. The checks bracket their own fixes.
        {1014, [](CTavrinView& v) { v.design_->CheckCurrentLayer(v); }, E::WithDesign},
        {1015, [](CTavrinView& v) { v.design_->CheckAllLayers(v); }, E::WithDesign},
        {1024, [](CTavrinView& v) { v.DuplicateLayer(true); }, E::CopperLayer},
        {1025, [](CTavrinView& v) { v.DuplicateLayer(false); }, E::CopperLayer},
        {1026, [](CTavrinView& v) { v.DeleteCurrentLayer(); }, E::DeletableLayer},
        {1004, [](CTavrinView& v) { v.SetupPlaneDialog(); }, E::WithDesign},
        // A flooded layer is written so and plotted so: the design has changed.
        {1068,
         [](CTavrinView& v) {
             const LayerReference& layer = v.design_->CurrentLayerReference();
             layer.SetCopperFlood(!layer.CopperFlood());
             v.design_->SetDirty(true);
             v.Refresh();
         },
         E::FloodableLayer, B::None, 0,
         [](const CTavrinView& v) { return v.design_->CurrentLayerReference().CopperFlood(); }},
        // The grid: the presets, the dialog, and the item carrying the grid menu (its status
        // marks that menu).
        GridPresetRow<5, false>(1100),
        GridPresetRow<10, false>(1101),
        GridPresetRow<25, false>(1076),
        GridPresetRow<50, false>(1077),
        GridPresetRow<100, false>(1078),
        GridPresetRow<1, true>(1079),
        GridPresetRow<2, true>(1080),
        {1102, [](CTavrinView& v) { v.SetGridSteps(Design::dotsPerMM / 2, Design::dotsPerMM / 2); },
         E::Always, B::None, 0,
         [](const CTavrinView& v) {
             return v.gridX_ == Design::dotsPerMM / 2 && v.gridY_ == Design::dotsPerMM / 2;
         }},
        {1003, [](CTavrinView& v) { v.SetupGridOptions(); }},
        {kGridMenuItem, nullptr},
    };
    for (const ViewCommand& row : kViewCommands) {
        if (row.command == command) {
            return &row;
        }
    }
    return nullptr;
}

bool CTavrinView::CommandEnabled(Enabling enabling) const {
    if (enabling == Enabling::Always) {
        return true;
    }
    if (design_ == nullptr) {
        return false;
    }
    switch (enabling) {
    case Enabling::Always:
    case Enabling::WithDesign:
        return true;
    case Enabling::Selection:
        return !design_->SelectedListEmpty();
    case Enabling::Parts:
        return !design_->NoSelectedParts();
    case Enabling::OnePath:
        return design_->NumberOfSelectedWebs() == 1;
    case Enabling::SomePath:
        return !design_->NoSelectedPaths();
    case Enabling::Grouping:
        return !partEditView_ && !design_->SelectedListEmpty();
    case Enabling::Deferred:
        return !design_->DeferredListEmpty();
    case Enabling::Library:
        return !design_->LibraryParts().empty();
    case Enabling::Templatize:
        return design_->CanTemplatize();
    case Enabling::ClipboardText:
        return platform::Clipboard::Current().HoldsText();
    case Enabling::CopperLayer:
        return design_->Layers() != 0 && design_->CurrentLayerReference().LayerType() == 'L';
    case Enabling::DeletableLayer:
        return design_->Layers() >= 2 && design_->CurrentLayerReference().LayerType() == 'L';
    case Enabling::FloodableLayer:
        return design_->Layers() != 0 && !design_->IsSignalPlane();
    case Enabling::CurrentSignal:
        return design_->GetCurrentSignal() != nullptr;
    }
    return false;
}

void CTavrinView::RunViewCommand(const ViewCommand& row) {
    if (row.bracket == Bracket::None) {
        row.run(*this);
        return;
    }
    StUndoableAction action(*this, row.undoIndex,
                            row.bracket == Bracket::Always ? StUndoableAction::Posting::Always
                                                           : StUndoableAction::Posting::IfFiled);
    row.run(*this);
    action.Commit();
}

void CTavrinView::DoPaste() {
    ScrapToken token;
    try {
        design_->Paste(token, true, *this);
    } catch (const ReadError& error) {
        // What was pasted before the error stays.
        PostReadErrorAlert(error, token, kViewPrompts, kPasteLineLabel, kPasteColumnLabel);
    }
}

void CTavrinView::NotBuiltYet(const char* member, const char* missing) {
    throw std::logic_error(std::string("CTavrinView::") + member + ": " + missing);
}

// ---- Construction ----

void CTavrinView::RegisterClasses() {
    URegistrar::RegisterClass<CTavrinView>();
    URegistrar::RegisterClass<PartEditView>();
    PartNameDialog::RegisterClass();
    RegisterOptionDialogClasses();
    URegistrar::RegisterClass<FastRouterWindow>();
    // The info tool's window, with its colour swatch.
    URegistrar::RegisterClass<InfoWindow>();
    URegistrar::RegisterClass<ColorPane>();
    PartAttributesWindow::RegisterClasses();
    // A drop names its part from the library window, which the view makes when it must.
    LibraryWindow::RegisterClasses();
    ReplacementWindow::RegisterClasses();
}

CTavrinView::CTavrinView(LStream* stream)
    : LView(stream), LCommander(stream->GetSuperCommander()), LDragAndDrop(this) {
    // A wheel step or an autoscroll step moves the board by a good part of an inch; when the
    // window grows, the image's bottom (the board's Y = 0 edge) stays at the frame's bottom.
    SetScrollUnit({kBoardScrollUnit, kBoardScrollUnit});
    SetReconcileOverhang(true);
    Initialize();
}

CTavrinView::CTavrinView() : LView(), LCommander(), LDragAndDrop(this) {
    SetScrollUnit({1, 20});
    Initialize();
}

CTavrinView::~CTavrinView() {
    dorevo_.reset();
    // Before the commander tree goes: a library window listing this view goes with it, one only
    // under it moves to the application.
    LibraryWindow::Decouple(this);
    // The dialogs are sub-commanders of the view; one closed by other means has left the list.
    const auto& subs = GetSubCommanders();
    for (LWindow* window : {positionsDialog_, deferredPartsWindow_}) {
        if (window != nullptr && std::find(subs.begin(), subs.end(), window) != subs.end()) {
            delete window;
        }
    }
    // The router dialog is a sub-commander: it goes with the view's commanders. The overlay
    // leaves the window that shows it before it is freed.
    DisposeOverlay();
    underlay_.reset();
    customGrids_.clear();
}

void CTavrinView::Initialize() {
    dorevo_.reset();
    underlay_.reset();
    linePending_ = false;
    pendingWidth_ = -1;
    pixelsPerInch_ = 72;
    exactDotsPerPixel_ = Design::dotsPerInch / 72.0;
    dotsPerPixel_ = std::max<int32_t>(1, static_cast<int32_t>(std::lround(exactDotsPerPixel_)));
    printScale_ = 1.0;
    partEditView_ = false;
    snapToGrid_ = true;
    showGrid_ = true;
    showMajorGrid_ = true;
    fullWidth_ = false;
    outlines_ = false;
    vectorText_ = false;
    showHoles_ = false;
    showNames_ = true;
    showValues_ = true;
    showOrigin_ = false;
    showPinNames_ = false;
    solidPads_ = false;
    crosshairShown_ = false;
    overlayReleasePending_ = false;
    DisposeOverlay();
    gridX_ = static_cast<int32_t>(Design::DotsPerMil() * 100.0);
    gridY_ = gridX_;
    constexpr int32_t kImagePixels = 720;
    ResizeImageTo(kImagePixels, kImagePixels, false);
    imageLeft_ = 0;
    imageTop_ = Peg::Clamp(int64_t{kImagePixels} * dotsPerPixel_);
    // The board of a new design, which the image of 720 pixels holds with a few dots to spare.
    boardWidth_ = Design::kNewBoardSize;
    boardHeight_ = Design::kNewBoardSize;
    readCentre_.reset();
    SetDefaultColors();
    toolBox_ = nullptr;
    // A revert starts the view afresh: the dialogs it held go with their old contents.
    const auto& subs = GetSubCommanders();
    for (LWindow** window : {&positionsDialog_, &deferredPartsWindow_}) {
        if (*window != nullptr && std::find(subs.begin(), subs.end(), *window) != subs.end()) {
            delete *window;
        }
        *window = nullptr;
    }
    RouterDialogOff();
    baseView_ = nullptr;
    // Show the image's bottom-left corner, where the board's origin lies.
    const SDimension32 frame = GetFrameSize();
    ScrollImageTo(0, GetImageSize().height - frame.height, false);
    InvPixel(PortFrame().Center(), focus_);
}

void CTavrinView::Reset() {
    Initialize();
    origin_ = Peg();
    customGrids_.clear();
}

void CTavrinView::Duplicate(const CTavrinView& other) {
    exactDotsPerPixel_ = other.exactDotsPerPixel_;
    dotsPerPixel_ = other.dotsPerPixel_;
    origin_ = other.origin_;
    gridX_ = other.gridX_;
    gridY_ = other.gridY_;
    showGrid_ = other.showGrid_;
    showMajorGrid_ = other.showMajorGrid_;
    padFillColor_ = other.padFillColor_;
    holeColor_ = other.holeColor_;
    platedHoleColor_ = other.platedHoleColor_;
    imperialGridColor_ = other.imperialGridColor_;
    metricGridColor_ = other.metricGridColor_;
    SetBackgroundColor(other.backgroundColor_);
    fullWidth_ = other.fullWidth_;
    outlines_ = other.outlines_;
    showHoles_ = other.showHoles_;
    solidPads_ = other.solidPads_;
}

CTavrinView* CTavrinView::GetCurrentTavrinView() {
    LWindow* window = UDesktop::FetchTopRegular();
    if (window == nullptr) {
        return nullptr;
    }
    if (auto* designWindow = dynamic_cast<CTavrinWindow*>(window)) {
        return designWindow->MyView();
    }
    // A window of another class that holds a board view in the design window's place.
    return dynamic_cast<CTavrinView*>(window->FindPaneByID(kBoardViewPaneID));
}

// ---- Pixels and dots ----

int32_t CTavrinView::InvPixelX(int32_t h) const {
    const SPoint32 offset = GetImageLocation();
    return Peg::Clamp((int64_t{h} - offset.h) * dotsPerPixel_ + imageLeft_);
}

int32_t CTavrinView::InvPixelY(int32_t v) const {
    const SPoint32 offset = GetImageLocation();
    return Peg::Clamp(int64_t{imageTop_} - (int64_t{v} - offset.v) * dotsPerPixel_);
}

void CTavrinView::InvPixel(Point pt, Peg& out) const {
    out.SetPosition(InvPixelX(pt.h), InvPixelY(pt.v));
}

int32_t CTavrinView::PixelX(int32_t x) const {
    const SPoint32 offset = GetImageLocation();
    return Peg::Clamp((int64_t{x} - imageLeft_) / dotsPerPixel_ + offset.h);
}

int32_t CTavrinView::PixelY(int32_t y) const {
    const SPoint32 offset = GetImageLocation();
    return Peg::Clamp((int64_t{imageTop_} - y) / dotsPerPixel_ + offset.v);
}

int32_t CTavrinView::OriginRadius() const {
    return Peg::Clamp(int64_t{5} * dotsPerPixel_);
}

Rect CTavrinView::PortFrame() const {
    Rect frame;
    CalcPortFrameRect(frame);
    return frame;
}

// ---- Clicks and duty ----

void CTavrinView::ClickSelf(const SMouseDownEvent& event) {
    // The library window floats beside the board: a click here takes the keyboard back from it.
    if (const LibraryWindow* library = LibraryWindow::Existing();
        library != nullptr && library->IsAncestorOf(LCommander::GetTarget())) {
        SwitchTarget(this);
    }
    InvPixel(event.whereLocal, focus_);
    if (toolBox_ != nullptr) {
        toolBox_->Apply(*this, event);
    }
}

void CTavrinView::AdjustMouseSelf(Point portPoint, const EventRecord& event,
                                  RgnHandle mouseRegion) {
    if (toolBox_ != nullptr) {
        toolBox_->AdjustMouseSelf(portPoint, event, mouseRegion);
        return;
    }
    LView::AdjustMouseSelf(portPoint, event, mouseRegion);
}

// ---- Keys and commands ----

bool CTavrinView::HandleKeyPress(const EventRecord& event) {
    if ((event.modifiers & cmdKey) != 0) {
        return LCommander::HandleKeyPress(event);
    }
    if (toolBox_ != nullptr && toolBox_->HandleKeyPress(event)) {
        return true;
    }
    if (HandleViewKey(event)) {
        return true;
    }
    const auto key = static_cast<uint8_t>(std::tolower(event.CharCode()));
    if (key >= '0' && key <= '9') {
        CharCodeLayer(key, event.modifiers);
        return true;
    }
    return HandleSelectionKey(event, key) || LCommander::HandleKeyPress(event);
}

bool CTavrinView::HandleSelectionKey(const EventRecord& event, uint8_t key) {
    if (key == char_FunctionKey) {
        HandleFunctionKey(event.message);
        return true;
    }
    // The other keys act on the design; a view without one leaves them to the chain.
    if (design_ == nullptr) {
        return false;
    }
    if (key >= char_LeftArrow && key <= char_DownArrow && (event.modifiers & optionKey) != 0) {
        // A nudge of the selection by one grid step, up being +Y on the board. It posts no
        // action: its records join the last one posted.
        const Peg steps[] = {
            {-GridSizeX(), 0}, {GridSizeX(), 0}, {0, GridSizeY()}, {0, -GridSizeY()}};
        design_->MoveSelected(steps[key - char_LeftArrow]);
        Refresh();
        return true;
    }
    switch (key) {
    case char_Backspace: {
        // Always an Undo step, also when nothing was selected to delete.
        StUndoableAction action(*this, kUndoCutIndex, StUndoableAction::Posting::Always);
        design_->CutSelected(*this, false);
        action.Commit();
        return true;
    }
    case 'n':
        ShowNextSignal();
        return true;
    case 'v':
        ShowPreviousSignal();
        return true;
    default:
        return false;
    }
}

void CTavrinView::HandleFunctionKey(uint32_t message) {
    if ((message & charCodeMask) != char_FunctionKey) {
        return;
    }
    // F1 to F4 stand for Undo, Cut, Copy and Paste, as long as the menu bar offers that item
    // under its usual key and the item is enabled.
    struct FunctionKey {
        uint8_t keyCode;
        char letter;
        CommandT command;
    };
    static constexpr FunctionKey kFunctionKeys[] = {
        {122, 'Z', cmd_Undo}, {120, 'X', cmd_Cut}, {99, 'C', cmd_Copy}, {118, 'V', cmd_Paste}};
    const auto keyCode = static_cast<uint8_t>((message & keyCodeMask) >> 8);
    const auto* key =
        std::find_if(std::begin(kFunctionKeys), std::end(kFunctionKeys),
                     [keyCode](const FunctionKey& k) { return k.keyCode == keyCode; });
    LMenuBar* bar = LMenuBar::GetCurrentMenuBar();
    if (key == std::end(kFunctionKeys) || bar == nullptr) {
        return;
    }
    ResIDT menuID = 0;
    int16_t item = 0;
    const CommandT itemCommand = bar->FindKeyCommand(key->letter, cmdKey, menuID, item);
    if (itemCommand == cmd_Nothing) {
        return;
    }
    bool enabled = false;
    bool usesMark = false;
    uint16_t mark = 0;
    std::string name;
    ProcessCommandStatus(itemCommand, enabled, usesMark, mark, name);
    if (enabled) {
        ObeyCommand(key->command, nullptr);
    }
}

void CTavrinView::ShowNextSignal() {
    StepSignal(true);
}

void CTavrinView::ShowPreviousSignal() {
    StepSignal(false);
}

void CTavrinView::StepSignal(bool forward) {
    if (design_ == nullptr) {
        return;
    }
    if (Signal* current = design_->GetCurrentSignal()) {
        current->EraseNet();
    }
    Signal* next = forward ? design_->GetNextSignal() : design_->GetPreviousSignal();
    if (next == nullptr) {
        if (toolBox_ != nullptr) {
            toolBox_->PrintMessage("");
        }
        design_->SetCurrentSignal(nullptr);
        Refresh();
        return;
    }
    next->UnmarkWebs();
    next->MarkMostPopulous();
    next->MarkConnectedWebs();
    next->ShowNet(*this);
    if (toolBox_ != nullptr) {
        toolBox_->PrintMessage(next->Name());
    }
    design_->SetCurrentSignal(next);
    Refresh();
}

bool CTavrinView::HandleViewKey(const EventRecord& event) {
    const uint8_t key = event.CharCode();
    if (key >= char_LeftArrow && key <= char_DownArrow) {
        // With option the arrows move the selection; that comes with the selection keys.
        if ((event.modifiers & optionKey) != 0) {
            return false;
        }
        if (key == char_LeftArrow || key == char_RightArrow) {
            PanHorizontal(key == char_LeftArrow ? -0.2 : 0.2);
        } else {
            PanVertical(key == char_UpArrow ? -0.2 : 0.2);
        }
        return true;
    }
    switch (key) {
    case char_Home:
        PanHome();
        return true;
    case char_End:
        PanEnd();
        return true;
    case char_PageUp:
        PanPageUp();
        return true;
    case char_PageDown:
        PanPageDown();
        return true;
    case '+':
        ZoomIn();
        return true;
    case '-':
        ZoomOut();
        return true;
    case 'r':
        Refresh();
        return true;
    default:
        return false;
    }
}

bool CTavrinView::ObeyCommand(CommandT command, void* ioParam) {
    try {
        return DoObeyCommand(command, ioParam);
    } catch (const TvError& error) {
        PostStopAlert(error.Message());
        return true;
    }
}

bool CTavrinView::AllowSubRemoval(LCommander* sub) {
    if (sub != nullptr && sub == deferredPartsWindow_) {
        deferredPartsWindow_->Hide();
        return false;
    }
    return LCommander::AllowSubRemoval(sub);
}

bool CTavrinView::DoObeyCommand(CommandT command, void* ioParam) {
    if (HandleNegativeCommand(command)) {
        return true;
    }
    // The answers of the modeless add-part and command dialogs.
    if (ioParam != nullptr && (command == -kAddPartLayout || command == -kCommandLayout)) {
        auto& response = *static_cast<SDialogResponse*>(ioParam);
        if (command == -kAddPartLayout) {
            HandleAddPartDialog(response);
        } else {
            HandleCommandDialog(response);
        }
        return true;
    }
    if (toolBox_ != nullptr && toolBox_->ObeyCommand(command, ioParam)) {
        return true;
    }
    bool handled = true;
    if (const ViewCommand* row = FindViewCommand(command);
        row != nullptr && row->run != nullptr &&
        (row->enabling == Enabling::Always || design_ != nullptr)) {
        RunViewCommand(*row);
    } else {
        handled = LCommander::ObeyCommand(command, ioParam);
        if (command == cmd_Quit) {
            // The view may be gone with its document.
            return handled;
        }
        if (command == cmd_Undo) {
            Refresh();
            RefreshDeferredParts();
        }
    }
    // The window holds the layer indicator and colour control, which follow the command.
    static constexpr CommandT kLeavingCommands[] = {cmd_New, cmd_Open, cmd_Close, cmd_Revert};
    if (std::find(std::begin(kLeavingCommands), std::end(kLeavingCommands), command) ==
        std::end(kLeavingCommands)) {
        if (LWindow* window = GetWindow()) {
            window->Activate();
        }
    }
    return handled;
}

void CTavrinView::FindCommandStatus(CommandT command, bool& outEnabled, bool& outUsesMark,
                                    uint16_t& outMark, std::string& outName) {
    ResIDT menuID = 0;
    int16_t item = 0;
    if (IsSyntheticCommand(command, menuID, item) && menuID == kGridMenuID) {
        // The marks are UpdateGridOptionsMenu's, set from the status of the item carrying the
        // menu, which the menu bar asks first.
        outEnabled = true;
        return;
    }
    if (command == kGridMenuItem) {
        UpdateGridOptionsMenu();
    }
    if (const ViewCommand* row = FindViewCommand(command)) {
        outEnabled = CommandEnabled(row->enabling);
        outUsesMark = row->marked != nullptr;
        if (outUsesMark) {
            outMark = outEnabled && row->marked(*this) ? kCommandMark : 0;
        }
        return;
    }
    LCommander::FindCommandStatus(command, outEnabled, outUsesMark, outMark, outName);
}

void CTavrinView::PutOnDuty(LCommander* newTarget) {
    LCommander::PutOnDuty(newTarget);
    // The library window's commands go to the design on duty.
    if (LibraryWindow::IsActive()) {
        LibraryWindow::TheWindow()->SetSuperCommander(this);
    }
}

// ---- The part editor's tools (CTavrinViewParts.cpp opens the editors) ----

CTavrinView* CTavrinView::TargetPartEditor(PartEditWindow& editor) {
    CTavrinView* editView = editor.MyView();
    if (editView == nullptr) {
        throw std::logic_error("CTavrinView::TargetPartEditor: the part editor has no board view");
    }
    LCommander::SwitchTarget(editView);
    if (CToolBox* tools = editView->MyToolBox(); tools != nullptr && toolBox_ != nullptr) {
        tools->CopyToolSettings(*toolBox_);
    }
    return editView;
}

// ---- The position read-out ----

void CTavrinView::ShowPositions(const Peg& p, const Peg& q) {
    if (positionsDialog_ == nullptr) {
        positionsDialog_ = LWindow::CreateWindow(kPositionsLayout, this);
    }
    auto mils = [](int64_t dots) { return static_cast<double>(dots) / Design::DotsPerMil(); };
    auto pair = [&](int64_t x, int64_t y) {
        LStr255 text;
        FloatToStr2(mils(x), mils(y), text.StringPtr());
        return text.ToString();
    };
    auto setCaption = [this](PaneIDT paneID, const std::string& text) {
        if (LPane* pane = positionsDialog_->FindPaneByID(paneID)) {
            pane->SetDescriptor(text);
        }
    };
    setCaption(FourCCId("ITM1"), pair(p.X(), p.Y()));
    setCaption(FourCCId("ITM2"), pair(int64_t{p.X()} - origin_.X(), int64_t{p.Y()} - origin_.Y()));
    setCaption(FourCCId("ITM3"), pair(int64_t{p.X()} - q.X(), int64_t{p.Y()} - q.Y()));
    LStr255 distance;
    FloatToStr(p.DistanceTo(q) / Design::DotsPerMil(), distance.StringPtr());
    setCaption(FourCCId("ITM4"), distance.ToString());

    positionsDialog_->Show();
    positionsDialog_->Select();
    positionsDialog_->UpdatePort();
    while (IsMouseButtonDown()) {
        Point mouse;
        MouseTrackingResult result = kMouseTrackingMouseMoved;
        TrackMouseLocation(nullptr, mouse, result);
        if (result == kMouseTrackingMouseUp || result == kMouseTrackingUserCancelled) {
            break;
        }
    }
    positionsDialog_->Hide();
}

// ---- Services of later work ----

void CTavrinView::CenterOn(const Peg& point) {
    const SDimension32 frame = GetFrameSize();
    const int32_t h =
        Peg::Clamp((int64_t{point.X()} - imageLeft_) / dotsPerPixel_ - frame.width / 2);
    const int32_t v =
        Peg::Clamp((int64_t{imageTop_} - point.Y()) / dotsPerPixel_ - frame.height / 2);
    SetForeAndBackColors(nullptr, &backgroundColor_);
    ScrollImageTo(h, v, true);
}

void CTavrinView::FlipOver() {
    // The board has been turned over about its vertical centre line: the spot under the frame's
    // centre now lies at the mirrored x.
    Peg centre;
    InvPixel(PortFrame().Center(), centre);
    centre = Peg(Peg::Clamp(int64_t{boardWidth_} - centre.X()), centre.Y());
    if (auto* window = dynamic_cast<CTavrinWindow*>(GetWindow());
        window != nullptr && window->MyView() == this) {
        window->UpdateLayerIndicator();
    }
    Refresh();
    CenterOn(centre);
}

void CTavrinView::UpdateLayer() {
    if (auto* window = dynamic_cast<CTavrinWindow*>(GetWindow());
        window != nullptr && window->MyView() == this) {
        window->UpdateLayerIndicator();
    }
    Refresh();
    LCommander::SetUpdateCommandStatus(true);
}

void CTavrinView::Refresh() {
    LView::Refresh();
}

void CTavrinView::UpdatePort() {
    LView::UpdatePort();
}

void CTavrinView::ReadPaletteSection(Token& token) {
    if (toolBox_ != nullptr) {
        toolBox_->Read(token);
    } else {
        token.Expect("{");
        token.FlushBlock();
    }
}
