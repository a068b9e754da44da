// The groups of built-in layouts that live in files of their own (one function per file, giving
// that file's layouts). BuiltInLayouts appends them after the layouts of LayoutTable.cpp.
#pragma once

#include <vector>

#include "platform/framework/Layout.h"

using LayoutGroup = std::vector<LayoutResource> (*)();

// Declare each group's function here, one line each, and list it in kLayoutGroups below.
std::vector<LayoutResource> FastRouterLayouts();
std::vector<LayoutResource> LibraryLayouts();
std::vector<LayoutResource> MagTurnLayouts();
std::vector<LayoutResource> OptionDialogLayouts();
std::vector<LayoutResource> PadPinLayouts();
std::vector<LayoutResource> PartAttributesLayouts();
std::vector<LayoutResource> PartNameLayouts();
std::vector<LayoutResource> PrintLayouts();
std::vector<LayoutResource> ReplacementLayouts();
std::vector<LayoutResource> RouterLayouts();
std::vector<LayoutResource> SelectMoveLayouts();
std::vector<LayoutResource> ViewDialogLayouts();
std::vector<LayoutResource> ViewWindowLayouts();

// One group a line, however many there are.
// clang-format off
inline const std::vector<LayoutGroup> kLayoutGroups{
    // The fast router's bend styles.
    FastRouterLayouts,
    // The library window.
    LibraryLayouts,
    // The magnifier's and the turn tool's options.
    MagTurnLayouts,
    OptionDialogLayouts,
    // The pad and pin tools' dialogs.
    PadPinLayouts,
    // The part attributes window.
    PartAttributesLayouts,
    PartNameLayouts,
    PrintLayouts,
    ReplacementLayouts,
    RouterLayouts,
    // The select and move tools' options.
    SelectMoveLayouts,
    // The board view's command dialogs.
    ViewDialogLayouts,
    // The board view's layer list, add-part, command and deferred-parts windows.
    ViewWindowLayouts,
};
// clang-format on

// The listener lists kept in the same files, joined to BuiltInListenerLists the same way.
using ListenerListGroup = std::vector<ListenerListResource> (*)();

std::vector<ListenerListResource> OptionDialogListenerLists();
std::vector<ListenerListResource> PadPinListenerLists();
std::vector<ListenerListResource> PartAttributesListenerLists();
std::vector<ListenerListResource> PartNameListenerLists();

inline const std::vector<ListenerListGroup> kListenerListGroups{
    OptionDialogListenerLists,
    PadPinListenerLists,
    PartAttributesListenerLists,
    PartNameListenerLists,
};
