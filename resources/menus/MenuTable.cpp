// The menus built into the program: menu bar 128 with the File menu (the framework's standard
// commands and the design document's, with the Import, Export and Compare submenus), the Edit
// menu, the board view's View menu (zoom, refresh, copy as picture) and its Part (with the Align
// submenu), Path and Board menus. Later menus (Window 139, Open Recent 147, grid 150, the rest of
// the view's menus) join here. Key
// equivalents are typed with Ctrl on Linux (the command modifier).
#include "platform/framework/LMenu.h"

const std::vector<MenuResource>& BuiltInMenus() {
    static const std::vector<MenuResource> menus{
        {129,
         "File",
         {
             {"New", cmd_New, 'N'},
             {"Open…", cmd_Open, 'O'},
             {"Open Recent", 1117, 0, cmdKey, true, 147},
             {"-"},
             {"Close", cmd_Close, 'W'},
             {"Save", cmd_Save, 'S'},
             {"Save As…", cmd_SaveAs, 'S', cmdKey | shiftKey},
             {"Save a Copy…", 1106},
             {"Revert", cmd_Revert},
             {"-"},
             {"Import", 1201, 0, cmdKey, true, 160},
             {"Export", 1202, 0, cmdKey, true, 161},
             {"Compare", 1203, 0, cmdKey, true, 162},
             {"Check In Revision", 1155},
             {"-"},
             {"Design Rules…", 1002},
             {"-"},
             {"Page Setup…", cmd_PageSetup},
             {"Print…", cmd_Print, 'P'},
             {"-"},
             {"Quit", cmd_Quit, 'Q'},
         }},
        {130,
         "Edit",
         {
             {"Undo", cmd_Undo, 'Z'},
             {"-"},
             {"Cut", cmd_Cut, 'X'},
             {"Copy", cmd_Copy, 'C'},
             {"Paste", cmd_Paste, 'V'},
             {"Clear", cmd_Clear},
             {"Select All", cmd_SelectAll, 'A'},
             {"Duplicate", 1062, 'D'},
         }},
        {131,
         "View",
         {
             {"Zoom In", 1027, '='},
             {"Zoom Out", 1028, '-'},
             {"Full View", 1029, '0'},
             {"Actual Size", 1047, '1'},
             {"Double Size", 1048, '2'},
             {"-"},
             {"Refresh", 1031, 'R'},
             {"Copy as Picture", 1069},
         }},
        // The board view's commands on the selected parts, paths and the board as a whole.
        {133,
         "Part",
         {
             {"Group", 1008, 'G'},
             {"Ungroup", 1007, 'G', cmdKey | shiftKey},
             {"Make Part Type", 1009},
             {"-"},
             {"Replace", 1016},
             {"Replace Deferred", 1070},
             {"Defer", 1082},
             {"-"},
             {"Lock", 1074, 'L'},
             {"Unlock", 1075, 'L', cmdKey | shiftKey},
             {"Attributes…", 1108},
             {"Align", 1204, 0, cmdKey, true, 163},
         }},
        {163,
         "Align",
         {
             {"Left", 1088},
             {"Right", 1089},
             {"Top", 1090},
             {"Bottom", 1091},
             {"Origins Across", 1086},
             {"Origins Up and Down", 1087},
             {"-"},
             {"Names Left", 1093},
             {"Names Centred Across", 1094},
             {"Names Right", 1095},
             {"Names Top", 1096},
             {"Names Centred Up and Down", 1097},
             {"Names Bottom", 1098},
         }},
        {134,
         "Path",
         {
             {"Moat Within", 1020},
             {"Paint", 1021},
             {"Flooded", 1111},
         }},
        {135,
         "Board",
         {
             {"Flip Over", 1112},
             {"Find Overlapping Holes", 1113},
             {"Prune Library", 1154},
         }},
        // The recently opened design files, hanging from File > Open Recent: the items are made
        // from the list as it is read in.
        {147, "Open Recent", {}},
        // The File menu's submenus of the design's imports, exports and comparisons. PostScript
        // and sCAM output are not written yet: their items stay disabled.
        {160,
         "Import",
         {
             {"Library…", 1041},
             {"Part List…", 1042},
             {"Net List…", 1043},
             {"Parts and Nets…", 1073},
             {"Setup…", 1044},
             {"-"},
             {"Sub-Design…", 1114},
             {"DXF Drawing…", 1038},
             {"PDF Underlay…", 1151},
         }},
        {161,
         "Export",
         {
             {"Library…", 1035},
             {"Part List…", 1036},
             {"Net List…", 1037},
             {"Setup…", 1045},
             {"-"},
             {"Gerber Set", 1018},
             {"DXF Set", 1019},
             {"PostScript Set", 1039, 0, cmdKey, false},
             {"sCAM Files…", 1049, 0, cmdKey, false},
         }},
        {162,
         "Compare",
         {
             {"Nets…", 1063},
             {"Parts…", 1064},
         }},
        {132,
         "Help",
         {
             {"About Tavrin PCB", cmd_About},
         }},
        // The Window menu (139) lists the open design windows after its fixed items, which are
        // none: the windows' items are added as they open. The grid menu (150): the preset grid
        // steps in the form the grid commands show them; the custom grids of designs join after
        // them.
        {139, "Window", {}},
        {150,
         "Grid",
         {
             {"5 mils"},
             {"10 mils"},
             {"20 mils"},
             {"25 mils"},
             {"50 mils"},
             {"100 mils"},
             {"-"},
             {"0.10 mm"},
             {"0.50 mm"},
             {"1 mm"},
             {"2 mm"},
         }},
    };
    return menus;
}

const std::vector<MenuBarResource>& BuiltInMenuBars() {
    static const std::vector<MenuBarResource> bars{
        {128, {129, 130, 131, 133, 134, 135, 132}},
    };
    return bars;
}
