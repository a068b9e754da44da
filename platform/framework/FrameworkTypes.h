// Basic value types of the application framework: points, rectangles, colours and the numeric ids
// (panes, classes, messages, commands, resources) that name things across the framework.
#pragma once

#include <cstdint>

#include "platform/core/PixelTypes.h"

// Pane ids are either small numbers (1002) or four-character codes ('colo'); both fit in 32 bits.
using PaneIDT = int32_t;
// Class ids of the registrar: four-character codes ('VTav').
using ClassIDT = uint32_t;
// Messages broadcast by controls and commands sent along the commander chain share one space:
// positive numbers and four-character codes, negative numbers for synthetic menu commands and for
// the answers of modeless dialogs.
using MessageT = int32_t;
using CommandT = int32_t;
// Resource ids of layouts, menus, cursors and string lists.
using ResIDT = int16_t;
using FourCharCode = uint32_t;

// The four characters of a code, first character in the high byte: FourCC("VTav").
consteval FourCharCode FourCC(const char (&text)[5]) {
    return (static_cast<FourCharCode>(static_cast<unsigned char>(text[0])) << 24) |
           (static_cast<FourCharCode>(static_cast<unsigned char>(text[1])) << 16) |
           (static_cast<FourCharCode>(static_cast<unsigned char>(text[2])) << 8) |
           static_cast<FourCharCode>(static_cast<unsigned char>(text[3]));
}

// A four-character code as a pane id or message number (the same bits, signed).
consteval int32_t FourCCId(const char (&text)[5]) {
    return static_cast<int32_t>(FourCC(text));
}

// Regions are not modelled; operations that take one accept null, meaning "the whole pane".
struct OpaqueRgnHandle;
using RgnHandle = OpaqueRgnHandle*;

// Standard command numbers of the menus the framework itself serves.
constexpr CommandT cmd_Nothing = 0;
constexpr CommandT cmd_About = 1;
constexpr CommandT cmd_New = 2;
constexpr CommandT cmd_Open = 3;
constexpr CommandT cmd_Close = 4;
constexpr CommandT cmd_Save = 5;
constexpr CommandT cmd_SaveAs = 6;
constexpr CommandT cmd_Revert = 7;
constexpr CommandT cmd_PageSetup = 8;
constexpr CommandT cmd_Print = 9;
constexpr CommandT cmd_Quit = 10;
constexpr CommandT cmd_Undo = 11;
constexpr CommandT cmd_Cut = 12;
constexpr CommandT cmd_Copy = 13;
constexpr CommandT cmd_Paste = 14;
constexpr CommandT cmd_Clear = 15;
constexpr CommandT cmd_SelectAll = 16;

// Messages the framework itself sends.
constexpr MessageT msg_Nothing = 0;
constexpr MessageT msg_OK = 900;
constexpr MessageT msg_Cancel = 901;
// Sent to attachments to adjust the cursor (parameter: the EventRecord).
constexpr MessageT msg_AdjustCursor = 813;
// Sent along the commander chain to ask whether a command is enabled (parameter: SCommandStatus).
constexpr MessageT msg_CommandStatus = 815;
// Sent along the commander chain to hand an undoable action to the undoer (parameter: LAction*).
constexpr MessageT msg_PostAction = 816;

// The command number of a menu item that has no command of its own: -(menu id x 65536 + item).
constexpr CommandT SyntheticCommand(ResIDT menuID, int16_t item) {
    return -(static_cast<CommandT>(menuID) * 65536 + item);
}

// True when the command is synthetic; sets the menu id and item it stands for. The negative
// answers of modeless dialogs (above -65536) are not synthetic.
constexpr bool IsSyntheticCommand(CommandT command, ResIDT& outMenuID, int16_t& outItem) {
    if (command >= 0 || command > -65536) {
        return false;
    }
    int64_t positive = -static_cast<int64_t>(command);
    outMenuID = static_cast<ResIDT>(positive >> 16);
    outItem = static_cast<int16_t>(positive & 0xFFFF);
    return true;
}
