// The file dialogs of the documents and the application: the design-file and PDF filters, the
// name Save As proposes, and the Save and Save As commands of a design window.
#pragma once

#include "platform/framework/FileChoosers.h"

#include <cstdint>
#include <string>

class CTavrinDocument;
class LWindow;

// The folders the choosers remember: the Open command's, and Save As's and the PDF underlay's.
constexpr uint32_t kOpenFolderKey = 1;
constexpr uint32_t kSaveFolderKey = 2;

// Design files: ".tav", ".txt" and ".dxf" in any letter case (and folders).
FileFilter DesignFileFilter();
// The import and comparison choosers' files: the design files and the partial texts the design
// writes, libraries ".lib", part lists ".prt", net lists ".net" and setups ".rc" (and folders).
FileFilter ImportFileFilter();
// PDF files: ".pdf" in any letter case (and folders).
FileFilter PDFFileFilter();

// The name Save As proposes for a window title: its extension (looked for in the first 255
// characters) replaced by "tav", or ".tav" appended when it has none.
std::string ProposedSaveName(const std::string& title);

// The design document of a window; null for a window of none. A null window means the front
// visible design window (null when there is none).
CTavrinDocument* DocumentOfWindow(LWindow* window);

// Save: into the document's file when it has one, else Save As. Nothing without a window.
void Do_Save(LWindow* window);
// Save As: the save chooser on the window, proposing ProposedSaveName of its title, then the
// document saves into the chosen file. True when the document was saved there.
bool Do_SaveAs(LWindow* window);
