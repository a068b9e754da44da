// The fabrication files of the Gerber set: the drill file, the hole report, the bare-board test
// netlist, the bill of materials and the pick-and-place list.
#include "design/Design.h"

#include <stdexcept>

void Design::WriteDrillFile(const std::filesystem::path& /*folder*/) {
    throw std::logic_error("Design::WriteDrillFile is not built yet");
}

void Design::Write_Gerber_Hole_Report(const std::filesystem::path& /*folder*/) {
    throw std::logic_error("Design::Write_Gerber_Hole_Report is not built yet");
}

void Design::Write_IPC_356(const std::filesystem::path& /*folder*/) {
    throw std::logic_error("Design::Write_IPC_356 is not built yet");
}

void Design::Write_BOM(const std::filesystem::path& /*folder*/) {
    throw std::logic_error("Design::Write_BOM is not built yet");
}

void Design::Write_PIK(const std::filesystem::path& /*folder*/) {
    throw std::logic_error("Design::Write_PIK is not built yet");
}
