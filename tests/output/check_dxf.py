#!/usr/bin/env python3
"""Reads the expected DXF drawings with ezdxf, as a CAD program would, and checks what it finds.

Usage: check_dxf.py FOLDER...

Every drawing must load (ezdxf.readfile) and audit without errors; the fixes ezdxf makes to a
drawing that holds only an ENTITIES section (such as the layer table entries it adds) are printed,
not failures. Per drawing the checker then compares the entity counts by type and the layer name
of every entity, and, where the table below names them, a pad's circle, an oval's arcs and a
label's text as a reader shows it, position, height, rotation and mirroring. The set and writer
tests compare the written files with these byte for byte, so what is checked here is what the
program writes.
"""

import sys
from pathlib import Path

import ezdxf
from ezdxf.lldxf.const import SPECIAL_CHAR_ENCODING
from ezdxf.tools.text import caret_decode

TOLERANCE = 1e-9

# Per drawing: the layer, the entity counts, and the entities that must be there: circles as
# (centre, radius), arcs as (centre, radius, start, end), texts as (text, position, height,
# rotation, mirrored). Lengths in inches, angles in degrees.
PAD_CIRCLES = [((0.6, 0.5), 0.03), ((0.1, 0.1), 0.08), ((1.7, 0.3), 0.035)]
# The oval pads: J1 unturned, J2 turned 120 degrees.
OVAL_ARCS = [((0.325, 1.2), 0.025, 270.0, 90.0), ((0.275, 1.2), 0.025, 90.0, 270.0),
             ((0.5875, 1.2217), 0.025, 30.0, 210.0), ((0.6125, 1.1783), 0.025, 210.0, 30.0)]
EXPECTED = {
    "holes.dxf": {
        "layer": "HOLE_LOC",
        "counts": {"LINE": 22, "TEXT": 5},
        "texts": [("C", (0.32, 1.22), 0.04, 0.0, False), ("A", (0.12, 0.12), 0.04, 0.0, False),
                  ("B", (1.72, 0.32), 0.04, 0.0, False)],
    },
    "silk1.dxf": {
        "layer": "SILK1",
        "counts": {"LINE": 9, "TEXT": 6},
        # The value beyond ASCII is written as a \U+ escape, which readers decode.
        "texts": [("U1", (0.48, 0.86), 0.05, 0.0, False),
                  ("10k\u03a9", (1.12, 0.4), 0.03, 0.0, False),
                  ("J2", (0.5817, 1.1317), 0.04, 120.0, False)],
    },
    "silk2.dxf": {
        "layer": "SILK2",
        "counts": {"LINE": 5, "TEXT": 2},
        "texts": [("R2", (1.14, 1.08), 0.04, 90.0, True), ("4k7", (1.3, 1.08), 0.03, 90.0, True)],
    },
    "pads1.dxf": {
        "layer": "PADS1",
        "counts": {"LINE": 24, "CIRCLE": 6, "ARC": 4},
        "circles": PAD_CIRCLES,
        "arcs": OVAL_ARCS,
    },
    "pads2.dxf": {
        "layer": "PADS2",
        "counts": {"LINE": 20, "CIRCLE": 6, "ARC": 4},
        "circles": PAD_CIRCLES,
        "arcs": OVAL_ARCS,
    },
    "aux1.dxf": {"layer": "AUX1", "counts": {"LINE": 1}},
    "aux2.dxf": {"layer": "AUX2", "counts": {"LINE": 2}},
    # Labels a reader would take for codes (caret notation, control codes, typed escapes): each
    # must show as it was typed.
    "labels.dxf": {
        "layer": "LABELS",
        "counts": {"TEXT": 6},
        "texts": [("^J", (0.1, 0.1), 0.05, 0.0, False), ("%%d", (0.1, 0.2), 0.05, 0.0, False),
                  ("%%%", (0.1, 0.3), 0.05, 0.0, False),
                  ("\\U+0041", (0.1, 0.4), 0.05, 0.0, False),
                  ("50% ^2 %%p \\u+00b0", (0.1, 0.5), 0.05, 0.0, False),
                  ("R\u00e9f %%c", (0.1, 0.6), 0.05, 0.0, False)],
    },
}


def shown_text(value):
    """The text a CAD program shows for a TEXT value.

    ezdxf decodes the \\U+ escapes (as its recovering reader does on loading) and undoes caret
    notation; the control codes are then read as the DXF reference lists them: %%c, %%d and %%p a
    symbol, %%k, %%o and %%u a line switched (nothing shown), %%% a percent sign, %%nnn the
    character of that number. ezdxf's own plain_text reads all but the last two, which a writer
    needs to show percent signs as typed, so that step is written out here.
    """
    text = caret_decode(ezdxf.decode_dxf_unicode(value))
    shown = []
    at = 0
    while at < len(text):
        if text.startswith("%%", at) and at + 2 < len(text):
            code = text[at + 2].lower()
            digits = text[at + 2:at + 5]
            if code == "%":
                shown.append("%")
                at += 3
                continue
            if code in SPECIAL_CHAR_ENCODING:
                shown.append(SPECIAL_CHAR_ENCODING[code])
                at += 3
                continue
            if code in "kou":
                at += 3
                continue
            if len(digits) == 3 and digits.isdigit():
                shown.append(chr(int(digits)))
                at += 5
                continue
        shown.append(text[at])
        at += 1
    return "".join(shown)


def close(a, b):
    return abs(a - b) <= TOLERANCE


def same_point(point, expected):
    return close(point[0], expected[0]) and close(point[1], expected[1])


def check_drawing(path, expected, failures):
    name = path.name
    try:
        doc = ezdxf.readfile(str(path))
    except Exception as error:  # any exception is a drawing a reader refuses
        failures.append(f"{name}: ezdxf cannot read it: {error!r}")
        return
    auditor = doc.audit()
    for fix in auditor.fixes:
        print(f"{name}: ezdxf fixed: {fix.message}")
    for error in auditor.errors:
        failures.append(f"{name}: audit error: {error.message}")

    entities = list(doc.modelspace())
    counts = {}
    for entity in entities:
        counts[entity.dxftype()] = counts.get(entity.dxftype(), 0) + 1
        if entity.dxf.layer != expected["layer"]:
            failures.append(f"{name}: {entity.dxftype()} on layer {entity.dxf.layer!r}, "
                            f"not {expected['layer']!r}")
    if counts != expected["counts"]:
        failures.append(f"{name}: entities {counts}, expected {expected['counts']}")

    circles = [e for e in entities if e.dxftype() == "CIRCLE"]
    for centre, radius in expected.get("circles", []):
        if not any(same_point(c.dxf.center, centre) and close(c.dxf.radius, radius)
                   for c in circles):
            failures.append(f"{name}: no circle at {centre} of radius {radius}")

    arcs = [e for e in entities if e.dxftype() == "ARC"]
    for centre, radius, start, end in expected.get("arcs", []):
        if not any(same_point(a.dxf.center, centre) and close(a.dxf.radius, radius)
                   and close(a.dxf.start_angle, start) and close(a.dxf.end_angle, end)
                   for a in arcs):
            failures.append(f"{name}: no arc at {centre}, radius {radius}, {start} to {end}")

    texts = [e for e in entities if e.dxftype() == "TEXT"]
    for text, position, height, rotation, mirrored in expected.get("texts", []):
        found = [t for t in texts if shown_text(t.dxf.text) == text]
        if not found:
            failures.append(f"{name}: no text {text!r}")
            continue
        t = found[0]
        # Group 71 value 2 marks a mirrored (back-side) text; ezdxf reads it as
        # text_generation_flag.
        flag = t.dxf.get("text_generation_flag", 0)
        if not (same_point(t.dxf.insert, position) and close(t.dxf.height, height)
                and close(t.dxf.get("rotation", 0.0), rotation) and (flag == 2) == mirrored):
            failures.append(f"{name}: text {text!r} at {tuple(t.dxf.insert)[:2]}, height "
                            f"{t.dxf.height}, rotation {t.dxf.get('rotation', 0.0)}, flag {flag}; "
                            f"expected {position}, {height}, {rotation}, mirrored {mirrored}")


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    failures = []
    drawings = sorted((path for folder in sys.argv[1:] for path in Path(folder).glob("*.dxf")),
                      key=lambda path: path.name)
    if sorted(p.name for p in drawings) != sorted(EXPECTED):
        failures.append(f"drawings {[p.name for p in drawings]}, expected {sorted(EXPECTED)}")
    for path in drawings:
        if path.name in EXPECTED:
            check_drawing(path, EXPECTED[path.name], failures)
    for failure in failures:
        print(failure, file=sys.stderr)
    print(f"{len(drawings)} drawings read, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
