#!/usr/bin/env python3
"""Prints the Arabic letter forms and lam-alef ligature tables of
engine/text_shaping.cpp, derived from the Unicode Character Database.

Usage: scripts/arabic_forms.py [UCD folder]   (default /usr/share/unicode,
Debian's unicode-data package).

The forms of a letter are the characters of Arabic Presentation Forms-B
(U+FE80..U+FEF4) whose compatibility decomposition is that letter tagged
<isolated>, <final>, <initial> or <medial>. A missing initial form falls back
to the isolated one and a missing medial form to the final one, so a letter
that cannot join forwards never changes shape when it is asked to. Joining
types come from ArabicShaping.txt, except where RIGHT_JOINING_OVERRIDES says
otherwise.
"""
import os
import sys

LETTERS = list(range(0x0621, 0x063B)) + list(range(0x0641, 0x064B))
FORMS_FIRST, FORMS_LAST = 0xFE80, 0xFEF4
LIGATURES_FIRST, LIGATURES_LAST = 0xFEF5, 0xFEFC
LAM = 0x0644

# Alef maksura is 'D' in the UCD, but its initial and medial forms lie outside
# Presentation Forms-B (U+FBE8, U+FBE9, fonts rarely carry them), so it is
# shaped as a right-joining letter.
RIGHT_JOINING_OVERRIDES = {0x0649}


def read_decompositions(folder):
    """(tag, decomposition code points) for each code point of UnicodeData.txt."""
    result = {}
    with open(os.path.join(folder, "UnicodeData.txt"), encoding="utf-8") as f:
        for line in f:
            fields = line.split(";")
            parts = fields[5].split()
            if parts and parts[0].startswith("<"):
                result[int(fields[0], 16)] = (parts[0], [int(p, 16) for p in parts[1:]])
    return result


def read_joining_types(folder):
    result = {}
    with open(os.path.join(folder, "ArabicShaping.txt"), encoding="utf-8") as f:
        for line in f:
            line = line.split("#")[0].strip()
            if line:
                fields = [x.strip() for x in line.split(";")]
                result[int(fields[0], 16)] = fields[2]
    return result


def forms_rows(folder):
    """(letter, isolated, final, initial, medial, joining type) rows."""
    decompositions = read_decompositions(folder)
    joining = read_joining_types(folder)
    forms = {}
    for cp in range(FORMS_FIRST, FORMS_LAST + 1):
        tag, target = decompositions.get(cp, (None, []))
        if len(target) == 1:
            forms.setdefault(target[0], {})[tag] = cp
    rows = []
    for letter in LETTERS:
        f = forms.get(letter, {})
        isolated = f["<isolated>"]
        final = f.get("<final>", isolated)
        initial = f.get("<initial>", isolated)
        medial = f.get("<medial>", final)
        joining_type = "R" if letter in RIGHT_JOINING_OVERRIDES else joining[letter]
        rows.append((letter, isolated, final, initial, medial, joining_type))
    return rows


def ligature_rows(folder):
    """(alef, isolated ligature, final ligature) rows, in alef order."""
    decompositions = read_decompositions(folder)
    ligatures = {}
    for cp in range(LIGATURES_FIRST, LIGATURES_LAST + 1):
        tag, target = decompositions[cp]
        if len(target) == 2 and target[0] == LAM:
            ligatures.setdefault(target[1], {})[tag] = cp
    return [(alef, l["<isolated>"], l["<final>"]) for alef, l in sorted(ligatures.items())]


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/unicode"
    print("// letter, isolated, final, initial, medial, joining type")
    for row in forms_rows(folder):
        print("    {0x%04X, 0x%04X, 0x%04X, 0x%04X, 0x%04X, '%s'}," % row)
    print("// alef, isolated ligature, final ligature")
    for row in ligature_rows(folder):
        print("    {0x%04X, 0x%04X, 0x%04X}," % row)


if __name__ == "__main__":
    main()
