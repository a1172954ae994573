// Text shaping: lenient UTF-8, Arabic contextual forms and lam-alef
// ligatures, a simplified right-to-left ordering, Devanagari vowel sign I.
#include "engine/text_shaping.h"

// Derived from the Unicode Character Database by scripts/arabic_forms.py.
// Rows are in code point order, so a letter finds its row by arithmetic (checked
// at compile time below). Alef maksura (U+0649) is right-joining here: its
// initial and medial forms lie outside Presentation Forms-B.
constexpr ArabicLetterForms kArabicForms[kArabicFormCount] = {
    // letter, isolated, final, initial, medial, joining type
    {0x0621, 0xFE80, 0xFE80, 0xFE80, 0xFE80, 'U'},  // hamza
    {0x0622, 0xFE81, 0xFE82, 0xFE81, 0xFE82, 'R'},  // alef with madda above
    {0x0623, 0xFE83, 0xFE84, 0xFE83, 0xFE84, 'R'},  // alef with hamza above
    {0x0624, 0xFE85, 0xFE86, 0xFE85, 0xFE86, 'R'},  // waw with hamza above
    {0x0625, 0xFE87, 0xFE88, 0xFE87, 0xFE88, 'R'},  // alef with hamza below
    {0x0626, 0xFE89, 0xFE8A, 0xFE8B, 0xFE8C, 'D'},  // yeh with hamza above
    {0x0627, 0xFE8D, 0xFE8E, 0xFE8D, 0xFE8E, 'R'},  // alef
    {0x0628, 0xFE8F, 0xFE90, 0xFE91, 0xFE92, 'D'},  // beh
    {0x0629, 0xFE93, 0xFE94, 0xFE93, 0xFE94, 'R'},  // teh marbuta
    {0x062A, 0xFE95, 0xFE96, 0xFE97, 0xFE98, 'D'},  // teh
    {0x062B, 0xFE99, 0xFE9A, 0xFE9B, 0xFE9C, 'D'},  // theh
    {0x062C, 0xFE9D, 0xFE9E, 0xFE9F, 0xFEA0, 'D'},  // jeem
    {0x062D, 0xFEA1, 0xFEA2, 0xFEA3, 0xFEA4, 'D'},  // hah
    {0x062E, 0xFEA5, 0xFEA6, 0xFEA7, 0xFEA8, 'D'},  // khah
    {0x062F, 0xFEA9, 0xFEAA, 0xFEA9, 0xFEAA, 'R'},  // dal
    {0x0630, 0xFEAB, 0xFEAC, 0xFEAB, 0xFEAC, 'R'},  // thal
    {0x0631, 0xFEAD, 0xFEAE, 0xFEAD, 0xFEAE, 'R'},  // reh
    {0x0632, 0xFEAF, 0xFEB0, 0xFEAF, 0xFEB0, 'R'},  // zain
    {0x0633, 0xFEB1, 0xFEB2, 0xFEB3, 0xFEB4, 'D'},  // seen
    {0x0634, 0xFEB5, 0xFEB6, 0xFEB7, 0xFEB8, 'D'},  // sheen
    {0x0635, 0xFEB9, 0xFEBA, 0xFEBB, 0xFEBC, 'D'},  // sad
    {0x0636, 0xFEBD, 0xFEBE, 0xFEBF, 0xFEC0, 'D'},  // dad
    {0x0637, 0xFEC1, 0xFEC2, 0xFEC3, 0xFEC4, 'D'},  // tah
    {0x0638, 0xFEC5, 0xFEC6, 0xFEC7, 0xFEC8, 'D'},  // zah
    {0x0639, 0xFEC9, 0xFECA, 0xFECB, 0xFECC, 'D'},  // ain
    {0x063A, 0xFECD, 0xFECE, 0xFECF, 0xFED0, 'D'},  // ghain
    {0x0641, 0xFED1, 0xFED2, 0xFED3, 0xFED4, 'D'},  // feh
    {0x0642, 0xFED5, 0xFED6, 0xFED7, 0xFED8, 'D'},  // qaf
    {0x0643, 0xFED9, 0xFEDA, 0xFEDB, 0xFEDC, 'D'},  // kaf
    {0x0644, 0xFEDD, 0xFEDE, 0xFEDF, 0xFEE0, 'D'},  // lam
    {0x0645, 0xFEE1, 0xFEE2, 0xFEE3, 0xFEE4, 'D'},  // meem
    {0x0646, 0xFEE5, 0xFEE6, 0xFEE7, 0xFEE8, 'D'},  // noon
    {0x0647, 0xFEE9, 0xFEEA, 0xFEEB, 0xFEEC, 'D'},  // heh
    {0x0648, 0xFEED, 0xFEEE, 0xFEED, 0xFEEE, 'R'},  // waw
    {0x0649, 0xFEEF, 0xFEF0, 0xFEEF, 0xFEF0, 'R'},  // alef maksura
    {0x064A, 0xFEF1, 0xFEF2, 0xFEF3, 0xFEF4, 'D'},  // yeh
};

constexpr LamAlefLigature kLamAlefLigatures[kLamAlefCount] = {
    // alef, isolated ligature, final ligature
    {0x0622, 0xFEF5, 0xFEF6},
    {0x0623, 0xFEF7, 0xFEF8},
    {0x0625, 0xFEF9, 0xFEFA},
    {0x0627, 0xFEFB, 0xFEFC},
};

namespace {

constexpr uint32_t kLam = 0x0644;
constexpr uint32_t kDevanagariVowelSignI = 0x093F;
constexpr uint32_t kDevanagariNukta = 0x093C;

constexpr uint32_t kFirstLetterBlockEnd = 0x063A;
constexpr uint32_t kSecondLetterBlock = 0x0641;
constexpr int kFirstLetterBlockSize = 26;

constexpr bool forms_rows_in_code_point_order() {
  for (int i = 0; i < kArabicFormCount; ++i) {
    const uint32_t expected = i < kFirstLetterBlockSize
                                  ? kArabicForms[0].codePoint + static_cast<uint32_t>(i)
                                  : kSecondLetterBlock + static_cast<uint32_t>(i - kFirstLetterBlockSize);
    if (kArabicForms[i].codePoint != expected) return false;
  }
  return kArabicForms[kFirstLetterBlockSize - 1].codePoint == kFirstLetterBlockEnd;
}
static_assert(forms_rows_in_code_point_order(), "arabic_letter_forms indexes rows by code point");

const LamAlefLigature* lam_alef_ligature(uint32_t alef) {
  for (const LamAlefLigature& row : kLamAlefLigatures) {
    if (row.alef == alef) return &row;
  }
  return nullptr;
}

// The letter nearest to `index` in direction `step` (+1 or -1), skipping
// transparent marks; null when that code point is no Arabic letter or there
// is none.
const ArabicLetterForms* neighbour_letter(const std::vector<uint32_t>& codePoints, size_t index,
                                          int step) {
  size_t i = index;
  while (true) {
    if (step < 0 ? i == 0 : i + 1 >= codePoints.size()) return nullptr;
    i = step < 0 ? i - 1 : i + 1;
    if (!is_transparent_mark(codePoints[i])) return arabic_letter_forms(codePoints[i]);
  }
}

uint32_t mirrored(uint32_t codePoint) {
  switch (codePoint) {
    case '(': return ')';
    case ')': return '(';
    case '<': return '>';
    case '>': return '<';
    default: return codePoint;
  }
}

bool is_strong(BidiClass cls) { return cls != BidiClass::Neutral; }

// A neutral takes the direction its strong neighbours agree on, the one strong
// neighbour it has, or right-to-left (the paragraph's direction).
BidiClass resolve_neutral(BidiClass before, BidiClass after) {
  if (!is_strong(after)) return is_strong(before) ? before : BidiClass::Rtl;
  if (!is_strong(before)) return after;
  return before == after ? before : BidiClass::Rtl;
}

// The two ends of a bracket pair must keep one direction, or a closing
// bracket after left-to-right digits ("beh (12)") would stay with the digits
// while its partner is reversed with the Arabic, and the pair would fall
// apart on screen. A pair whose ends resolved differently takes the
// paragraph's direction, right to left.
void resolve_bracket_pairs(const std::vector<uint32_t>& codePoints, std::vector<BidiClass>& classes) {
  std::vector<size_t> open;
  for (size_t i = 0; i < codePoints.size(); ++i) {
    const uint32_t c = codePoints[i];
    if (c == '(' || c == '<') {
      open.push_back(i);
      continue;
    }
    if (c != ')' && c != '>') continue;
    const uint32_t partner = c == ')' ? '(' : '<';
    // The nearest open bracket of the same kind; brackets opened after it
    // stay unmatched.
    size_t depth = open.size();
    while (depth > 0 && codePoints[open[depth - 1]] != partner) --depth;
    if (depth == 0) continue;
    const size_t first = open[depth - 1];
    open.resize(depth - 1);
    if (classes[first] != classes[i]) classes[first] = classes[i] = BidiClass::Rtl;
  }
}

std::vector<BidiClass> resolved_classes(const std::vector<uint32_t>& codePoints) {
  size_t count = codePoints.size();
  std::vector<BidiClass> classes(count);
  for (size_t i = 0; i < count; ++i) classes[i] = bidi_class(codePoints[i]);

  // Strong class after each position, from a backward sweep; Neutral = none.
  std::vector<BidiClass> strongAfter(count, BidiClass::Neutral);
  BidiClass next = BidiClass::Neutral;
  for (size_t i = count; i-- > 0;) {
    strongAfter[i] = next;
    if (is_strong(classes[i])) next = classes[i];
  }
  BidiClass before = BidiClass::Neutral;
  for (size_t i = 0; i < count; ++i) {
    if (is_strong(classes[i])) {
      before = classes[i];
    } else {
      classes[i] = resolve_neutral(before, strongAfter[i]);
    }
  }
  resolve_bracket_pairs(codePoints, classes);
  return classes;
}

// Appends a right-to-left run back to front, mirroring brackets. A letter's
// marks stay after it, because SDL2_ttf places a mark on the glyph before it.
void append_reversed_run(const std::vector<uint32_t>& codePoints, const BidiRun& run,
                         std::vector<uint32_t>& out) {
  size_t end = run.end;
  while (end > run.first) {
    size_t start = end - 1;
    while (start > run.first && is_transparent_mark(codePoints[start])) --start;
    for (size_t i = start; i < end; ++i) out.push_back(mirrored(codePoints[i]));
    end = start;
  }
}

bool is_devanagari_consonant(uint32_t codePoint) { return codePoint >= 0x0915 && codePoint <= 0x0939; }

void append_utf8(uint32_t codePoint, std::string& out) {
  auto byte = [&out](uint32_t value) { out.push_back(static_cast<char>(value & 0xFF)); };
  auto continuation = [&byte](uint32_t value) { byte(0x80 | (value & 0x3F)); };
  if (codePoint < 0x80) {
    byte(codePoint);
  } else if (codePoint < 0x800) {
    byte(0xC0 | (codePoint >> 6));
    continuation(codePoint);
  } else if (codePoint < 0x10000) {
    byte(0xE0 | (codePoint >> 12));
    continuation(codePoint >> 6);
    continuation(codePoint);
  } else {
    byte(0xF0 | (codePoint >> 18));
    continuation(codePoint >> 12);
    continuation(codePoint >> 6);
    continuation(codePoint);
  }
}

}  // namespace


const ArabicLetterForms* arabic_letter_forms(uint32_t codePoint) {
  if (codePoint >= kArabicForms[0].codePoint && codePoint <= kFirstLetterBlockEnd) {
    return &kArabicForms[codePoint - kArabicForms[0].codePoint];
  }
  if (codePoint >= kSecondLetterBlock && codePoint <= kArabicForms[kArabicFormCount - 1].codePoint) {
    return &kArabicForms[kFirstLetterBlockSize + (codePoint - kSecondLetterBlock)];
  }
  return nullptr;
}

bool is_transparent_mark(uint32_t codePoint) {
  return (codePoint >= 0x064B && codePoint <= 0x065F) || codePoint == 0x0670;
}

std::vector<uint32_t> utf8_to_utf32(std::string_view text) {
  std::vector<uint32_t> codePoints;
  codePoints.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    uint8_t lead = static_cast<uint8_t>(text[i]);
    size_t more = 0;
    uint32_t codePoint = lead;
    if (lead >= 0x80) {
      if ((lead & 0xE0) == 0xC0) {
        more = 1;
        codePoint = lead & 0x1F;
      } else if ((lead & 0xF0) == 0xE0) {
        more = 2;
        codePoint = lead & 0x0F;
      } else if ((lead & 0xF8) == 0xF0) {
        more = 3;
        codePoint = lead & 0x07;
      } else {
        more = 0;
        codePoint = kReplacementChar;  // stray continuation byte or 0xF8..0xFF
      }
      if (more > text.size() - i - 1) {
        more = 0;
        codePoint = kReplacementChar;  // cut off by the end of the text
      }
    }
    for (size_t k = 1; k <= more; ++k) {
      codePoint = (codePoint << 6) | (static_cast<uint8_t>(text[i + k]) & 0x3F);
    }
    codePoints.push_back(codePoint);
    i += 1 + more;
  }
  return codePoints;
}

std::string utf32_to_utf8(const std::vector<uint32_t>& codePoints) {
  std::string text;
  text.reserve(codePoints.size() * 3);
  for (uint32_t codePoint : codePoints) append_utf8(codePoint, text);
  return text;
}

std::vector<uint32_t> arabic_join(const std::vector<uint32_t>& codePoints) {
  std::vector<uint32_t> shaped;
  shaped.reserve(codePoints.size());
  for (size_t i = 0; i < codePoints.size(); ++i) {
    const ArabicLetterForms* letter = arabic_letter_forms(codePoints[i]);
    if (letter == nullptr) {
      shaped.push_back(codePoints[i]);
      continue;
    }
    const ArabicLetterForms* prev = neighbour_letter(codePoints, i, -1);
    const ArabicLetterForms* next = neighbour_letter(codePoints, i, +1);
    bool joinsPrev = letter->joining != 'U' && prev != nullptr && prev->joining == 'D';
    bool joinsNext = letter->joining == 'D' && next != nullptr && next->joining != 'U';

    // Only an alef right after lam, with no mark between, makes the ligature.
    const LamAlefLigature* ligature =
        letter->codePoint == kLam && i + 1 < codePoints.size() ? lam_alef_ligature(codePoints[i + 1])
                                                                : nullptr;
    if (ligature != nullptr) {
      shaped.push_back(joinsPrev ? ligature->final : ligature->isolated);
      ++i;
    } else if (joinsPrev && joinsNext) {
      shaped.push_back(letter->medial);
    } else if (joinsPrev) {
      shaped.push_back(letter->final);
    } else if (joinsNext) {
      shaped.push_back(letter->initial);
    } else {
      shaped.push_back(letter->isolated);
    }
  }
  return shaped;
}

BidiClass bidi_class(uint32_t codePoint) {
  if (codePoint >= 0x0590 && codePoint <= 0x08FF) {
    return is_transparent_mark(codePoint) ? BidiClass::Neutral : BidiClass::Rtl;
  }
  if (codePoint >= 0xFB50 && codePoint <= 0xFEFF) return BidiClass::Rtl;
  bool asciiLetter = (codePoint >= 'A' && codePoint <= 'Z') || (codePoint >= 'a' && codePoint <= 'z');
  bool digit = codePoint >= '0' && codePoint <= '9';
  bool latin = codePoint >= 0x00C0 && codePoint <= 0x024F;
  return asciiLetter || digit || latin ? BidiClass::Ltr : BidiClass::Neutral;
}

std::vector<BidiRun> bidi_runs(const std::vector<uint32_t>& codePoints) {
  std::vector<BidiClass> classes = resolved_classes(codePoints);
  std::vector<BidiRun> runs;
  for (size_t i = 0; i < classes.size(); ++i) {
    if (runs.empty() || runs.back().cls != classes[i]) {
      runs.push_back({classes[i], i, i + 1});
    } else {
      runs.back().end = i + 1;
    }
  }
  return runs;
}

std::vector<uint32_t> bidi_visual_order(const std::vector<uint32_t>& codePoints) {
  std::vector<BidiRun> runs = bidi_runs(codePoints);
  std::vector<uint32_t> visual;
  visual.reserve(codePoints.size());
  for (size_t r = runs.size(); r-- > 0;) {
    const BidiRun& run = runs[r];
    if (run.cls == BidiClass::Rtl) {
      append_reversed_run(codePoints, run, visual);
    } else {
      visual.insert(visual.end(), codePoints.data() + run.first, codePoints.data() + run.end);
    }
  }
  return visual;
}

std::vector<uint32_t> devanagari_reorder(const std::vector<uint32_t>& codePoints) {
  std::vector<uint32_t> ordered;
  ordered.reserve(codePoints.size());
  for (uint32_t codePoint : codePoints) {
    size_t m = ordered.size();
    if (codePoint != kDevanagariVowelSignI) {
      ordered.push_back(codePoint);
    } else if (m >= 2 && ordered[m - 1] == kDevanagariNukta && is_devanagari_consonant(ordered[m - 2])) {
      ordered.insert(ordered.end() - 2, codePoint);
    } else if (m >= 1 && is_devanagari_consonant(ordered[m - 1])) {
      ordered.insert(ordered.end() - 1, codePoint);
    } else {
      ordered.push_back(codePoint);
    }
  }
  return ordered;
}

std::string text_shape(std::string_view text, TextScript script) {
  switch (script) {
    case TextScript::Arabic:
      return utf32_to_utf8(bidi_visual_order(arabic_join(utf8_to_utf32(text))));
    case TextScript::Devanagari:
      return utf32_to_utf8(devanagari_reorder(utf8_to_utf32(text)));
    case TextScript::Plain:
      break;
  }
  return std::string(text);
}
