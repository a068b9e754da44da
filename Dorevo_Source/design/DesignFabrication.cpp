// The fabrication files of the Gerber set: the drill file, the hole report, the bare-board test
// netlist, the bill of materials and the pick-and-place list.
#include "design/Design.h"

#include "geometry/TvError.h"
#include "geometry/Utilities.h"
#include "geometry/WebReadOrder.h"
#include "output/DXF_File.h"
#include "output/GerberFile.h"
#include "output/HoleTable.h"
#include "output/ReportText.h"
#include "parts/Part.h"
#include "parts/Pin.h"
#include "parts/PinPlaces.h"
#include "parts/Signal.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

constexpr const char* kDrillFile = "DRILL.TXT";
constexpr const char* kUnplatedDrillFile = "NPTH.TXT";
constexpr const char* kHoleReportFile = "HoleReport.txt";
constexpr const char* kNetlistFile = "IPC356.TXT";
constexpr const char* kMaterialsFile = "BOM.TXT";
constexpr const char* kPickAndPlaceFile = "PIK.TXT";

// The part type whose parts are vias: no line in the bill of materials or the list.
constexpr const char* kViaType = "VIA";

// The most numbered nets the netlist's five digits hold.
constexpr int32_t kLargestNetNumber = 99999;
// A net name longer than this is numbered: the record's net field is 14 characters.
constexpr std::size_t kLongestNetName = 14;
// The columns of a netlist record, and where the value of a header record starts (from 0).
constexpr std::size_t kNetlistColumns = 80;
constexpr std::size_t kNetlistValueColumn = 9;
// Designators on one line of the bill of materials.
constexpr int kNamesPerLine = 10;

// The text right-aligned in `width` characters.
std::string RightAligned(std::string text, std::size_t width) {
    if (text.size() < width) {
        text.insert(0, width - text.size(), ' ');
    }
    return text;
}

// The size of a hole table entry in inches with four decimals, in any locale.
std::string InchesText(int signedSize) {
    char number[kNumberTextCapacity];
    const double inches = static_cast<double>(std::llabs(signedSize)) / Design::dotsPerInch;
    return std::string(number, FormatFixed(inches, 4, number));
}

std::string IntegerText(long long value) {
    char number[kNumberTextCapacity];
    return std::string(number, FormatInteger(value, number));
}

// The item as one line.
void WriteLine(GerberFile& file, const std::string& line) {
    file.AddToItem(line.c_str());
    file.WriteItemLine();
}

// ---- Net numbering ----

// Whether a net may be written under its own name: at most 14 characters, each a printable
// ASCII character other than the blank (readers split records at blanks and read them as ASCII),
// and not "N/C", which marks the records of unconnected pins.
bool NameFitsNetField(const std::string& name) {
    if (name.empty() || name.size() > kLongestNetName || name == "N/C") {
        return false;
    }
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F) {
            return false;
        }
    }
    return true;
}

std::string NumberedNetName(int32_t number) {
    char text[16];
    std::snprintf(text, sizeof text, "NNAME%05d", static_cast<int>(number));
    return text;
}

// The number of each net in list order, 0 for a net that keeps its name. The first net of a name
// that fits the net field keeps it; every other net is numbered from 1, skipping each number
// whose field text a kept name already is, so that no two nets share a field. Throws WriteError,
// naming the count, when the numbers would pass five digits.
std::vector<int32_t> NumberNets(const Design::SignalList& signals) {
    std::unordered_set<std::string> kept;
    std::vector<bool> keeps;
    keeps.reserve(signals.size());
    std::size_t toNumber = 0;
    for (const auto& signal : signals) {
        const std::string& name = signal->Name();
        const bool keep = NameFitsNetField(name) && kept.insert(name).second;
        keeps.push_back(keep);
        toNumber += keep ? 0 : 1;
    }
    std::vector<int32_t> numbers;
    numbers.reserve(signals.size());
    int32_t next = 0;
    for (const bool keep : keeps) {
        if (keep) {
            numbers.push_back(0);
            continue;
        }
        do {
            ++next;
        } while (next <= kLargestNetNumber && kept.contains(NumberedNetName(next)));
        if (next > kLargestNetNumber) {
            const std::string reason = std::string(kNetlistFile) + ": " +
                                       IntegerText(static_cast<long long>(toNumber)) +
                                       " nets to number, more than five digits hold";
            throw WriteError(reason.c_str());
        }
        numbers.push_back(next);
    }
    return numbers;
}

// A record of the netlist: the text padded with blanks to the 80 columns of every record.
std::string NetlistRecord(std::string text) {
    text.resize(kNetlistColumns, ' ');
    return text;
}

// The job's name as the header record holds it: printable ASCII (anything else a blank), cut to
// the columns after the keyword.
std::string JobName(const std::string& designName) {
    std::string name = designName.substr(0, kNetlistColumns - kNetlistValueColumn);
    for (char& c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte > 0x7E) {
            c = ' ';
        }
    }
    return name;
}

// Refuses a pin whose test record cannot hold its offset from the datum, naming it.
void CheckTestRecord(const Pin& pin, const Peg& datum) {
    if (!pin.TestRecordFits(datum)) {
        const std::string reason = std::string(kNetlistFile) + ": pin " +
                                   ReportField(pin.CompleteName()) +
                                   " is 100 in or more from the datum";
        throw WriteError(reason.c_str());
    }
}

// CheckTestRecord for each pin in no net of the part and its live sub-parts, the pins
// Part::Write_Unused_IPC_356 writes.
void CheckUnusedTestRecords(const Part& part, const Peg& datum) {
    for (const PartPtr& handle : part.SubParts()) {
        if (const Part* sub = handle.Ptr()) {
            CheckUnusedTestRecords(*sub, datum);
        }
    }
    for (const Pin* pin : part.Pins()) {
        if (!pin->HasSignal()) {
            CheckTestRecord(*pin, datum);
        }
    }
}

// Adds to `keys`, once each, the hole key (the size, negated when not plated) of every pin with a
// hole of the part and of its live sub-parts: the holes Part::WriteDrill writes.
void AddDrilledKeys(const Part& part, std::vector<int>& keys) {
    for (const PartPtr& handle : part.SubParts()) {
        if (const Part* sub = handle.Ptr()) {
            AddDrilledKeys(*sub, keys);
        }
    }
    for (const Pin* pin : part.Pins()) {
        if (pin->HoleSize() > 0) {
            const int key = pin->IsPlated() ? pin->HoleSize() : -pin->HoleSize();
            if (std::find(keys.begin(), keys.end(), key) == keys.end()) {
                keys.push_back(key);
            }
        }
    }
}

// ---- Bill of materials ----

// The group key of a part in the bill of materials, type name and value each followed by a tab;
// nothing for a part without type or a via.
std::optional<std::string> MaterialsKey(const Part& part) {
    const Part* type = part.PartTemplate();
    if (type == nullptr || type->Name() == kViaType) {
        return std::nullopt;
    }
    return ReportField(type->Name()) + "\t" + ReportField(part.Value()) + "\t";
}

} // namespace

HoleTable Design::CountHoles() const {
    HoleTable holes;
    for (const PartPtr& handle : AllParts()) {
        if (const Part* part = handle.Ptr()) {
            part->CountHoles(holes);
        }
    }
    return holes;
}

Peg Design::Datum() const {
    // Within a set's bracket the parts stand still: the datum was found with the webs' order.
    if (const WebReadOrder* fixed = FixedWebOrder()) {
        return fixed->Datum();
    }
    Peg datum(0, 0);
    for (const PartPtr& handle : AllParts()) {
        if (const Part* part = handle.Ptr()) {
            part->FindSDatum(datum);
        }
    }
    return datum;
}

void Design::WriteDrillFile(const std::filesystem::path& folder) {
    const HoleTable holes = CountHoles();
    const Peg datum = Datum();
    // The placed parts with holes of each key, in list order: a tool's hits are asked only of
    // the parts that have some, rather than of every part once per tool.
    std::map<int, std::vector<const Part*>> drilledBy;
    std::vector<int> keys;
    for (const PartPtr& handle : AllParts()) {
        if (const Part* part = handle.Ptr()) {
            keys.clear();
            AddDrilledKeys(*part, keys);
            for (const int key : keys) {
                drilledBy[key].push_back(part);
            }
        }
    }
    // The tools are numbered in table order over both files, so that each keeps the number the
    // hole report gives it; the unplated sizes come first in the table.
    for (const bool plated : {false, true}) {
        const bool any = std::any_of(holes.begin(), holes.end(), [plated](const auto& entry) {
            return (entry.first > 0) == plated;
        });
        if (!any) {
            continue;
        }
        GerberFile file(folder / (plated ? kDrillFile : kUnplatedDrillFile));
        WriteLine(file, "M48");
        // A comment of the header, for the reader who opens the file: which holes it holds.
        WriteLine(file, plated ? ";PLATED HOLES" : ";UNPLATED HOLES: NOT TO BE PLATED");
        WriteLine(file, "FMAT,2");
        WriteLine(file, "INCH,LZ");
        int tool = 0;
        for (const auto& entry : holes) {
            ++tool;
            if ((entry.first > 0) == plated) {
                WriteLine(file, "T" + IntegerText(tool) + "C" + InchesText(entry.first));
            }
        }
        WriteLine(file, "%");
        tool = 0;
        for (const auto& entry : holes) {
            ++tool;
            if ((entry.first > 0) != plated) {
                continue;
            }
            WriteLine(file, "T" + IntegerText(tool));
            if (const auto drilled = drilledBy.find(entry.first); drilled != drilledBy.end()) {
                for (const Part* part : drilled->second) {
                    part->WriteDrill(file, std::abs(entry.first), plated, datum);
                }
            }
        }
        WriteLine(file, "M30");
        file.Close();
    }
}

void Design::Write_Gerber_Hole_Report(const std::filesystem::path& folder) {
    const HoleTable holes = CountHoles();
    DXF_File file(folder / kHoleReportFile);
    // The mirrored films first: whoever lines the films up with the drill files must know them.
    const ImageSize image = PlotImage();
    const Peg datum = Datum();
    for (const PlotLayer& plot : PlotLayers()) {
        if (!plot.mirrored) {
            continue;
        }
        const std::string line = "Mirrored: " + plot.fileName + " (" + ReportField(plot.layerName) +
                                 "), X turned over about " +
                                 GerberFile::MirrorAxisText(image.width, datum);
        file.WriteLine(line.c_str());
    }
    file.WriteLine("Tool   Size   Count  Plated");
    file.WriteLine("");
    int tool = 0;
    for (const auto& [size, count] : holes) {
        const std::string line =
            " T" + IntegerText(++tool) + "   " + RightAligned(InchesText(size), 7) + "  " +
            RightAligned(IntegerText(count), 4) + "     " + (size > 0 ? "Yes" : "No");
        file.WriteLine(line.c_str());
    }
    file.Close();
}

void Design::Write_IPC_356(const std::filesystem::path& folder) {
    const Peg datum = Datum();
    const std::vector<int32_t> numbers = NumberNets(signals_);
    const PinPlaces places = PinPlaceOrder();
    // Every record is checked before anything is written, so a refused pin leaves no netlist and
    // no net renumbered; the first refused in the file's order is the one reported.
    for (const auto& signal : signals_) {
        for (const Pin* pin : places.InPlaceOrder(signal->Pins())) {
            CheckTestRecord(*pin, datum);
        }
    }
    for (const PartPtr& handle : AllParts()) {
        if (const Part* part = handle.Ptr()) {
            CheckUnusedTestRecords(*part, datum);
        }
    }
    auto number = numbers.begin();
    for (const auto& signal : signals_) {
        signal->SetIndex(*number++);
    }

    GerberFile file(folder / kNetlistFile);
    // The header: the job, inches and degrees ("CUST 0": positions and sizes in ten-thousandths
    // of an inch), and no panel of several images.
    WriteLine(file, NetlistRecord("P  JOB   " + JobName(Name())));
    WriteLine(file, NetlistRecord("P  UNITS CUST 0"));
    WriteLine(file, NetlistRecord("P  DIM   N"));
    for (const auto& signal : signals_) {
        signal->Write_IPC_356(file, datum, places);
    }
    for (const PartPtr& handle : AllParts()) {
        if (const Part* part = handle.Ptr()) {
            part->Write_Unused_IPC_356(file, datum);
        }
    }
    WriteLine(file, NetlistRecord("999"));
    file.Close();
}

void Design::Write_BOM(const std::filesystem::path& folder) {
    // One pass buckets the parts by key, each group keeping the parts' list order; the map orders
    // the keys byte by byte.
    std::map<std::string, std::vector<const Part*>> groups;
    for (const PartPtr& handle : AllParts()) {
        if (const Part* part = handle.Ptr()) {
            if (auto key = MaterialsKey(*part)) {
                groups[*key].push_back(part);
            }
        }
    }
    GerberFile file(folder / kMaterialsFile);
    int groupNumber = 0;
    for (const auto& [key, parts] : groups) {
        std::string line = IntegerText(++groupNumber) + "\t" +
                           IntegerText(static_cast<long long>(parts.size())) + "\t" + key;
        int onLine = 0;
        for (const Part* part : parts) {
            if (onLine == kNamesPerLine) {
                WriteLine(file, line);
                // Four tabs: the designators of a continuation line stay in the columns of the
                // first line's, after its number, count, type and value.
                line = "\t\t\t\t";
                onLine = 0;
            }
            line += ReportField(part->Name()) + "\t";
            ++onLine;
        }
        WriteLine(file, line);
    }
    file.Close();
}

void Design::Write_PIK(const std::filesystem::path& folder) {
    const Peg datum = Datum();
    GerberFile file(folder / kPickAndPlaceFile);
    WriteLine(file, "Designator\tPart\tMidx\tMidy\tRefx\tRefy\tPadx\tPady\tTB\tRotation");
    for (const PartPtr& handle : AllParts()) {
        if (const Part* part = handle.Ptr()) {
            part->Write_PIK(file, datum);
        }
    }
    file.Close();
}
