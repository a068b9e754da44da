// Test support for reading a photo plot back: the aperture table and every flash and stroke the
// Gerber writer emits, in dots, so that a test can compare what was plotted with the model.
#pragma once

#include <cctype>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace gerbertest {

// Dots in one output unit of the 2.4 inch format (a ten-thousandth of an inch).
constexpr double kDotsPerUnit = 254.0;

// One aperture of the table: 'C' circle, 'R' rectangle, 'O' obround, or 'M' the rotated
// rectangle macro, with its sizes in dots and, for the macro, its turn in degrees.
struct Aperture {
    char shape = 0;
    double width = 0.0;
    double height = 0.0;
    double rotationDegrees = 0.0;
};

// A point in dots, unmirrored as written.
struct PlotPoint {
    double x = 0.0;
    double y = 0.0;
};

struct Flash {
    int dCode = 0;
    PlotPoint at;
};

struct Stroke {
    int dCode = 0;
    PlotPoint from;
    PlotPoint to;
};

// What one file plots, in the order written. Regions are counted, not kept.
struct Plot {
    std::map<int, Aperture> apertures;
    std::vector<Flash> flashes;
    std::vector<Stroke> strokes;
    int regions = 0;

    const Aperture& ApertureOf(int dCode) const {
        const auto found = apertures.find(dCode);
        if (found == apertures.end()) {
            throw std::runtime_error("no aperture D" + std::to_string(dCode));
        }
        return found->second;
    }
};

namespace detail {

[[noreturn]] inline void Unknown(const std::string& word) {
    throw std::runtime_error("a word the plot reader does not know: \"" + word + "\"");
}

// A coordinate of the 2.4 format with trailing zeros dropped, in dots.
inline double Coordinate(const std::string& digits, const std::string& word) {
    std::string text = digits;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) {
        text.erase(0, 1);
    }
    if (text.empty() || text.size() > 6) {
        Unknown(word);
    }
    text.append(6 - text.size(), '0');
    const double units = static_cast<double>(std::stol(text));
    return (negative ? -units : units) * kDotsPerUnit;
}

// Inches as the table writes them ("0.0600"), in dots.
inline double InchDots(const std::string& text) {
    return std::stod(text) * 254.0 * 10000.0;
}

// Splits "a,b" or "aXb" style lists.
inline std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    for (const char c : text) {
        if (c == separator) {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    parts.push_back(part);
    return parts;
}

// An "ADD<code><definition>" block (without the '*').
inline void ReadAperture(const std::string& block, Plot& plot) {
    std::size_t at = 3;
    while (at < block.size() && std::isdigit(static_cast<unsigned char>(block[at]))) {
        ++at;
    }
    const int code = std::stoi(block.substr(3, at - 3));
    const std::string definition = block.substr(at);
    const std::size_t comma = definition.find(',');
    if (comma == std::string::npos) {
        Unknown(block);
    }
    const std::string name = definition.substr(0, comma);
    const std::vector<std::string> sizes = Split(definition.substr(comma + 1), 'X');
    Aperture aperture;
    if (name == "C" && sizes.size() == 1) {
        aperture = {'C', InchDots(sizes[0]), InchDots(sizes[0]), 0.0};
    } else if ((name == "R" || name == "O") && sizes.size() == 2) {
        aperture = {name[0], InchDots(sizes[0]), InchDots(sizes[1]), 0.0};
    } else if (name == "RECT" && sizes.size() == 3) {
        aperture = {'M', InchDots(sizes[0]), InchDots(sizes[1]), std::stod(sizes[2])};
    } else {
        Unknown(block);
    }
    plot.apertures[code] = aperture;
}

} // namespace detail

// Reads the text of one plot as the writer emits it: format, units, image name, the rotated
// rectangle macro, the aperture table, polarity, selections, moves, draws (D modal), flashes,
// regions and the end. Throws std::runtime_error for anything else.
inline Plot ParsePlot(const std::string& text) {
    Plot plot;
    PlotPoint current;
    int aperture = 0;
    int operation = 0;
    bool inRegion = false;
    std::size_t at = 0;
    while (at < text.size()) {
        const char c = text[at];
        if (c == '\r' || c == '\n') {
            ++at;
            continue;
        }
        if (c == '%') {
            const std::size_t end = text.find('%', at + 1);
            if (end == std::string::npos) {
                detail::Unknown(text.substr(at));
            }
            const std::string block = text.substr(at + 1, end - at - 1);
            at = end + 1;
            if (block.rfind("ADD", 0) == 0 && block.back() == '*') {
                detail::ReadAperture(block.substr(0, block.size() - 1), plot);
            } else if (block != "FSTAX24Y24*" && block != "MOIN*" && block.rfind("IN ", 0) != 0 &&
                       block != "AMRECT*21,1,$1,$2,0.0,0.0,$3*" && block != "LPD*" &&
                       block != "LPC*") {
                detail::Unknown(block);
            }
            continue;
        }
        const std::size_t end = text.find('*', at);
        if (end == std::string::npos) {
            detail::Unknown(text.substr(at));
        }
        const std::string word = text.substr(at, end - at);
        at = end + 1;
        if (word == "M02") {
            break;
        }
        if (word == "G36" || word == "G37") {
            inRegion = word == "G36";
            plot.regions += inRegion ? 1 : 0;
            continue;
        }
        // Letters with their numbers: G, X, Y, D.
        PlotPoint next = current;
        int dWord = -1;
        bool moved = false;
        std::size_t i = 0;
        while (i < word.size()) {
            const char letter = word[i++];
            std::size_t j = i;
            if (j < word.size() && word[j] == '-') {
                ++j;
            }
            while (j < word.size() && std::isdigit(static_cast<unsigned char>(word[j]))) {
                ++j;
            }
            const std::string number = word.substr(i, j - i);
            i = j;
            if (number.empty()) {
                detail::Unknown(word);
            }
            switch (letter) {
            case 'G':
                if (number != "01" && number != "54") {
                    detail::Unknown(word);
                }
                break;
            case 'X':
                next.x = detail::Coordinate(number, word);
                moved = true;
                break;
            case 'Y':
                next.y = detail::Coordinate(number, word);
                moved = true;
                break;
            case 'D':
                dWord = std::stoi(number);
                break;
            default:
                detail::Unknown(word);
            }
        }
        if (dWord >= 10) {
            aperture = dWord;
            continue;
        }
        if (dWord > 0) {
            operation = dWord;
        } else if (!moved) {
            detail::Unknown(word);
        }
        if (!inRegion) {
            if (operation == 1) {
                plot.strokes.push_back({aperture, current, next});
            } else if (operation == 3) {
                plot.flashes.push_back({aperture, next});
            }
        }
        current = next;
    }
    return plot;
}

} // namespace gerbertest
