// Text engine: turns UTF-8 texts into OpenGL textures for the 2D renderer and
// measures them for layout. It sits on SDL2_ttf: a regular and a bold font
// file are chosen per interface language from fixed system font paths, fonts
// are opened lazily per pixel size, every text is shaped for the language's
// script (engine/text_shaping.h) before SDL2_ttf sees it, and rendered texts
// are cached by size, weight, colour and text.
//
// A code point that the language's font lacks is drawn with the first font of
// the default list that has it, in the same texture, and measured the same
// way, so no text shows a missing-glyph box.
//
// Frame contract with the 2D renderer: textures returned by text_texture stay
// valid until the next text_frame_end, even when the cache is cleared in
// between (a miss over 900 entries, text_set_language, text_cache_clear).
// Cleared textures are only deleted by text_frame_end, which the 2D renderer
// calls right after its flush.
//
// Main thread only; every call that may create or delete a texture
// (text_texture, text_frame_end, text_shutdown) needs the GL context current.
// Measuring, line skips, font selection and clearing make no GL call.
#pragma once

#include "engine/text_shaping.h"

#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// One rendered text. All three are 0 when nothing could be rendered. The
// texture belongs to the engine's cache: use it for the current frame and
// never delete it.
struct TextTexture {
  uint32_t texture = 0;  // GL texture name, 0 = none
  int32_t width = 0;     // pixels
  int32_t height = 0;    // pixels
};

// A regular and a bold font file; the bold one may equal the regular one.
struct TextFontPair {
  const char* regular;
  const char* bold;
};

// Font pairs tried in order.
struct TextFontList {
  const TextFontPair* pairs;
  int count;
};

// The five lists by which a language picks its fonts. `defaults` serves
// languages 0 to 9, is the fallback when a language's own list finds no
// font, and supplies the glyphs that a language's font lacks.
struct TextFontLists {
  TextFontList defaults;
  TextFontList chinese;     // language 10
  TextFontList japanese;    // language 11
  TextFontList arabic;      // language 12
  TextFontList devanagari;  // language 13
};

// The system font files of this platform (only absolute paths of the
// platform the program was built for).
extern const TextFontLists kSystemFontLists;

struct TextEngine {
  uint8_t language = 0;                   // language index whose fonts are selected
  TextScript script = TextScript::Plain;  // how texts are shaped
  std::string regularFontPath;            // empty: no usable font, nothing is drawn
  std::string boldFontPath;               // the regular path when the bold file fails
  std::map<int64_t, TTF_Font*> fonts;     // size x 2 + bold; null records a failed open
  std::unordered_map<std::string, TextTexture> cache;
  uint8_t ttfInitialised = 0;

  // Fonts of the default list for code points that the selected font lacks,
  // in list order, opened per size and weight (same key as `fonts`) the first
  // time such a code point is met; closed together with `fonts`.
  std::map<int64_t, std::vector<TTF_Font*>> fallback_fonts;
  // Textures dropped from the cache in this frame, deleted by text_frame_end.
  std::vector<uint32_t> retired_textures;
  // Where fonts are looked for; null means kSystemFontLists. A seam for
  // tests and for starting without fonts: set it before text_init (it is
  // read at every font selection, kept by text_shutdown, and must outlive
  // the engine's use of it).
  const TextFontLists* font_lists = nullptr;
};

// Starts SDL2_ttf and selects the fonts of language 0. True when a regular
// font was found; otherwise the engine still works but measures 0 and draws
// nothing. Failures are appended to `log` when it is not null.
bool text_init(TextEngine* engine, std::string* log);
// Switches fonts and script to `language` (0 to 13; any other value takes the
// default fonts). Nothing happens when that language is already selected with
// a font; otherwise the cache is cleared (see text_cache_clear) and every
// font is closed before the new fonts are chosen.
void text_set_language(TextEngine* engine, uint8_t language);
// Empties the cache. Its textures stay valid until text_frame_end.
void text_cache_clear(TextEngine* engine);
// Deletes the textures that the cache dropped since the last call. The 2D
// renderer calls it after every flush; without textures to delete it makes
// no GL call.
void text_frame_end(TextEngine* engine);
// Deletes every texture (cached or waiting for text_frame_end), closes every
// font and shuts SDL2_ttf down. The engine can be initialised again.
void text_shutdown(TextEngine* engine);

// Width in pixels of the shaped text; 0 for an empty text or without a font.
int text_measure(TextEngine* engine, std::string_view text, int size, bool bold);
// The font's recommended line spacing; the size itself without a font.
int text_line_skip(TextEngine* engine, int size, bool bold);
// The rendered text in the colour 0xRRGGBBAA, from the cache when it was
// rendered before. (0, 0, 0) for an empty text or when it cannot be rendered;
// such results are not cached. Its width equals text_measure's.
TextTexture text_texture(TextEngine* engine, std::string_view text, int size, uint32_t rgba, bool bold);

// Internal, exposed for tests.

// Chooses the font pair of `language` (falling back to the default list) and
// the script; appends a line to `log` (when not null) when the fallback was
// needed and found.
void text_select_fonts(TextEngine* engine, uint8_t language, std::string* log);
// The font of the selected file at `size`, opened on first use; null when
// that open failed, which is not retried until the fonts are closed.
TTF_Font* text_font(TextEngine* engine, int size, bool bold);

// A stretch of shaped text drawn with one font.
struct TextRun {
  TTF_Font* font;
  std::string text;  // UTF-8
};
// Splits shaped text into runs: each code point goes to `primary` when it
// has the glyph, else to the first default-list font of this size and weight
// that has it, else to `primary`.
void text_split_runs(TextEngine* engine, std::string_view shaped, TTF_Font* primary, int size, bool bold,
                     std::vector<TextRun>* runs);
