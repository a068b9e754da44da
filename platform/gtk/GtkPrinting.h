// Printing on the desktop: a print job as a GTK print operation. This header names no GTK type.
#pragma once

#include <filesystem>

class LPrintout;
class LPrintSpec;

// Runs a print job of the printout as a GTK print operation of one page. With `exportFile` null
// the desktop's print dialog comes first (its page setup embedded, and a tab of ours for the print
// settings, which go into the printout's spec); otherwise the page is exported as a PDF file there
// without a dialog. Once GTK knows the page, the printout's print record takes its paper, margins
// and the printer's resolution (the print settings' resolution, when the printer reports one) and
// the page is laid out (LPrintout::LayOutPage), drawn and replayed in vector form on the print
// context. False when the user cancelled; what laying out or drawing the page threw, or GTK's
// error, is thrown after the operation has ended.
bool RunGtkPrintOperation(LPrintout& printout, const std::filesystem::path* exportFile,
                          void* parentWindow);

// The page setup dialog on the print record's page format: the chosen paper and margins go into the
// print record.
bool RunGtkPageSetup(LPrintSpec& ioSpec, void* parentWindow);
