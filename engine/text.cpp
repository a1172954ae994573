// Text engine: font selection per language, fonts per size, shaped texts
// rendered by SDL2_ttf into cached GL textures, glyph fallback to the default
// fonts, and textures retired until the frame has been drawn.
#include "engine/text.h"

#include "engine/gl_loader.h"
#include "engine/localization.h"

#include <SDL.h>

#include <algorithm>

namespace {

// Only absolute paths of this platform are probed: on Linux a Windows path
// would be relative, and a file under the working directory could win.
#ifdef _WIN32
constexpr TextFontPair kDefaultFonts[] = {
    {"C:/Windows/Fonts/segoeui.ttf", "C:/Windows/Fonts/segoeuib.ttf"},
    {"C:/Windows/Fonts/arial.ttf", "C:/Windows/Fonts/arialbd.ttf"},
};
constexpr TextFontPair kChineseFonts[] = {
    {"C:/Windows/Fonts/msyh.ttc", "C:/Windows/Fonts/msyhbd.ttc"},
    {"C:/Windows/Fonts/simhei.ttf", "C:/Windows/Fonts/simhei.ttf"},
};
constexpr TextFontPair kJapaneseFonts[] = {
    {"C:/Windows/Fonts/YuGothM.ttc", "C:/Windows/Fonts/YuGothB.ttc"},
    {"C:/Windows/Fonts/meiryo.ttc", "C:/Windows/Fonts/meiryob.ttc"},
    {"C:/Windows/Fonts/msgothic.ttc", "C:/Windows/Fonts/msgothic.ttc"},
};
constexpr TextFontPair kArabicFonts[] = {
    {"C:/Windows/Fonts/segoeui.ttf", "C:/Windows/Fonts/segoeuib.ttf"},
    {"C:/Windows/Fonts/arial.ttf", "C:/Windows/Fonts/arialbd.ttf"},
    {"C:/Windows/Fonts/tahoma.ttf", "C:/Windows/Fonts/tahomabd.ttf"},
};
constexpr TextFontPair kDevanagariFonts[] = {
    {"C:/Windows/Fonts/Nirmala.ttc", "C:/Windows/Fonts/NirmalaB.ttc"},
    {"C:/Windows/Fonts/mangal.ttf", "C:/Windows/Fonts/mangal.ttf"},
};
#else
constexpr TextFontPair kDefaultFonts[] = {
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"},
    {"/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
     "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf"},
};
constexpr TextFontPair kChineseFonts[] = {
    {"/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc", "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc"},
};
constexpr TextFontPair kJapaneseFonts[] = {
    {"/usr/share/fonts/truetype/fonts-japanese-gothic.ttf", "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf"},
    {"/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc", "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc"},
};
constexpr TextFontPair kArabicFonts[] = {
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"},
};
constexpr TextFontPair kDevanagariFonts[] = {
    {"/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf",
     "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Bold.ttf"},
};
#endif

template <size_t N>
constexpr TextFontList font_list(const TextFontPair (&pairs)[N]) {
  return {pairs, static_cast<int>(N)};
}

constexpr int kProbeSize = 16;
constexpr size_t kMaxCachedTexts = 900;

const TextFontLists& font_lists_of(const TextEngine* engine) {
  return engine->font_lists ? *engine->font_lists : kSystemFontLists;
}

int64_t font_key(int size, bool bold) { return static_cast<int64_t>(size) * 2 + (bold ? 1 : 0); }

bool font_file_opens(const char* path) {
  TTF_Font* font = TTF_OpenFont(path, kProbeSize);
  if (!font) return false;
  TTF_CloseFont(font);
  return true;
}

// Takes the first pair of `list` whose regular file opens; its bold file
// when that opens too, else the regular file for both weights.
bool probe_font_list(TextEngine* engine, const TextFontList& list) {
  for (int i = 0; i < list.count; ++i) {
    const TextFontPair& pair = list.pairs[i];
    if (!font_file_opens(pair.regular)) continue;
    engine->regularFontPath = pair.regular;
    engine->boldFontPath = font_file_opens(pair.bold) ? pair.bold : pair.regular;
    return true;
  }
  return false;
}

void close_fonts(TextEngine* engine) {
  for (auto& entry : engine->fonts) {
    if (entry.second) TTF_CloseFont(entry.second);
  }
  engine->fonts.clear();
  for (auto& entry : engine->fallback_fonts) {
    for (TTF_Font* font : entry.second) TTF_CloseFont(font);
  }
  engine->fallback_fonts.clear();
}

// The default-list fonts of one size and weight that can stand in for the
// selected font, opened the first time a glyph is missing. A pair's bold
// file falls back to its regular file like the selected pair's; the selected
// pair itself is left out.
const std::vector<TTF_Font*>& fallback_fonts(TextEngine* engine, int size, bool bold) {
  const int64_t key = font_key(size, bold);
  auto found = engine->fallback_fonts.find(key);
  if (found != engine->fallback_fonts.end()) return found->second;
  std::vector<TTF_Font*>& fonts = engine->fallback_fonts[key];
  const std::string& selected = bold ? engine->boldFontPath : engine->regularFontPath;
  const TextFontList& list = font_lists_of(engine).defaults;
  for (int i = 0; i < list.count; ++i) {
    const TextFontPair& pair = list.pairs[i];
    if (selected == pair.regular || selected == pair.bold) continue;
    TTF_Font* font = bold ? TTF_OpenFont(pair.bold, size) : nullptr;
    if (!font) font = TTF_OpenFont(pair.regular, size);
    if (font) fonts.push_back(font);
  }
  return fonts;
}

bool has_glyph(TTF_Font* font, uint32_t code_point) { return TTF_GlyphIsProvided32(font, code_point) != 0; }

TTF_Font* font_for_code_point(TextEngine* engine, TTF_Font* primary, uint32_t code_point, int size, bool bold) {
  if (has_glyph(primary, code_point)) return primary;
  for (TTF_Font* font : fallback_fonts(engine, size, bold)) {
    if (has_glyph(font, code_point)) return font;
  }
  return primary;
}

int run_width(const TextRun& run) {
  int width = 0, height = 0;
  if (TTF_SizeUTF8(run.font, run.text.c_str(), &width, &height) != 0) return 0;
  return width;
}

SDL_Color sdl_color(uint32_t rgba) {
  return {static_cast<Uint8>(rgba >> 24), static_cast<Uint8>(rgba >> 16), static_cast<Uint8>(rgba >> 8),
          static_cast<Uint8>(rgba)};
}

// Copies the coverage of one run into the text's surface at (x, y), clipped
// to it. Both hold the text's colour everywhere, so taking the larger alpha
// merges runs whose glyphs overhang each other.
void merge_run(SDL_Surface* text, SDL_Surface* run, int x, int y) {
  const int width = std::min(run->w, text->w - x);
  const int height = std::min(run->h, text->h - y);
  for (int row = 0; row < height; ++row) {
    const auto* from = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(run->pixels) + row * run->pitch);
    auto* to = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(text->pixels) + (y + row) * text->pitch) + x;
    for (int column = 0; column < width; ++column) {
      const uint32_t alpha = std::max(from[column] & 0xFF000000u, to[column] & 0xFF000000u);
      to[column] = alpha | (to[column] & 0x00FFFFFFu);
    }
  }
}

// Renders runs of several fonts side by side, each exactly as wide as it
// measures, on one baseline that leaves room for the selected font's ascent
// and descent too, so every text of a language sits alike in its box.
// ARGB8888, like SDL2_ttf's blended output.
SDL_Surface* render_runs(TTF_Font* primary, const std::vector<TextRun>& runs, SDL_Color color) {
  int width = 0;
  int ascent = TTF_FontAscent(primary);
  int descent = TTF_FontHeight(primary) - ascent;
  std::vector<int> widths;
  for (const TextRun& run : runs) {
    widths.push_back(run_width(run));
    width += widths.back();
    ascent = std::max(ascent, TTF_FontAscent(run.font));
    descent = std::max(descent, TTF_FontHeight(run.font) - TTF_FontAscent(run.font));
  }
  if (width <= 0 || ascent + descent <= 0) return nullptr;
  SDL_Surface* text = SDL_CreateRGBSurfaceWithFormat(0, width, ascent + descent, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!text) return nullptr;
  SDL_FillRect(text, nullptr, SDL_MapRGBA(text->format, color.r, color.g, color.b, 0));
  int x = 0;
  for (size_t i = 0; i < runs.size(); ++i) {
    if (widths[i] <= 0) continue;
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(runs[i].font, runs[i].text.c_str(), color);
    SDL_Surface* run = rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    SDL_FreeSurface(rendered);
    if (!run) {
      SDL_FreeSurface(text);
      return nullptr;
    }
    merge_run(text, run, x, ascent - TTF_FontAscent(runs[i].font));
    SDL_FreeSurface(run);
    x += widths[i];
  }
  return text;
}

SDL_Surface* render_shaped(TextEngine* engine, const std::string& shaped, TTF_Font* font, int size, bool bold,
                           SDL_Color color) {
  std::vector<TextRun> runs;
  text_split_runs(engine, shaped, font, size, bold, &runs);
  if (runs.size() == 1 && runs[0].font == font) return TTF_RenderUTF8_Blended(font, runs[0].text.c_str(), color);
  return render_runs(font, runs, color);
}

// Uploads R, G, B, A bytes (rows of width x 4 bytes, as every 32-bit SDL
// surface has them) into a new linearly filtered, edge-clamped texture.
uint32_t upload_texture(const SDL_Surface* pixels) {
  GLuint texture = 0;
  gl::glGenTextures(1, &texture);
  gl::glBindTexture(GL_TEXTURE_2D, texture);
  gl::glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl::glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pixels->w, pixels->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels->pixels);
  gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl::glBindTexture(GL_TEXTURE_2D, 0);
  return texture;
}

std::string cache_key(std::string_view text, int size, uint32_t rgba, bool bold) {
  std::string key = std::to_string(size);
  key += bold ? "b|" : "|";
  key += std::to_string(rgba);
  key += '|';
  key.append(text.data(), text.size());
  return key;
}

}  // namespace

const TextFontLists kSystemFontLists = {
    font_list(kDefaultFonts), font_list(kChineseFonts),    font_list(kJapaneseFonts),
    font_list(kArabicFonts),  font_list(kDevanagariFonts),
};

void text_select_fonts(TextEngine* engine, uint8_t language, std::string* log) {
  const TextFontLists& lists = font_lists_of(engine);
  engine->script = TextScript::Plain;
  engine->regularFontPath.clear();
  engine->boldFontPath.clear();
  const TextFontList* list = &lists.defaults;
  switch (language) {
    case kChinese:
      list = &lists.chinese;
      break;
    case kJapanese:
      list = &lists.japanese;
      break;
    case kArabic:
      list = &lists.arabic;
      engine->script = TextScript::Arabic;
      break;
    case kHindi:
      list = &lists.devanagari;
      engine->script = TextScript::Devanagari;
      break;
    default:
      break;
  }
  engine->language = language;
  if (probe_font_list(engine, *list)) return;
  if (probe_font_list(engine, lists.defaults) && log) {
    *log += "No font for this language, using " + engine->regularFontPath + "\n";
  }
}

bool text_init(TextEngine* engine, std::string* log) {
  if (TTF_Init() != 0) {
    if (log) *log += std::string("TTF_Init failed: ") + SDL_GetError() + "\n";
    return false;
  }
  engine->ttfInitialised = 1;
  text_select_fonts(engine, 0, log);
  if (engine->regularFontPath.empty()) {
    if (log) *log += "No usable font found. Text will not be drawn.\n";
    return false;
  }
  return true;
}

TTF_Font* text_font(TextEngine* engine, int size, bool bold) {
  const int64_t key = font_key(size, bold);
  auto found = engine->fonts.find(key);
  if (found != engine->fonts.end()) return found->second;
  const std::string& path = bold ? engine->boldFontPath : engine->regularFontPath;
  TTF_Font* font = TTF_OpenFont(path.c_str(), size);
  engine->fonts[key] = font;
  return font;
}

void text_split_runs(TextEngine* engine, std::string_view shaped, TTF_Font* primary, int size, bool bold,
                     std::vector<TextRun>* runs) {
  runs->clear();
  const std::vector<uint32_t> code_points = utf8_to_utf32(shaped);
  std::vector<uint32_t> run;
  TTF_Font* run_font = primary;
  bool all_primary = true;
  for (uint32_t code_point : code_points) {
    TTF_Font* font = font_for_code_point(engine, primary, code_point, size, bold);
    all_primary = all_primary && font == primary;
    if (font != run_font && !run.empty()) {
      runs->push_back({run_font, utf32_to_utf8(run)});
      run.clear();
    }
    run_font = font;
    run.push_back(code_point);
  }
  // One font draws the bytes as they came, invalid UTF-8 included.
  if (all_primary) {
    runs->clear();
    runs->push_back({primary, std::string(shaped)});
    return;
  }
  if (!run.empty()) runs->push_back({run_font, utf32_to_utf8(run)});
}

int text_measure(TextEngine* engine, std::string_view text, int size, bool bold) {
  if (text.empty() || engine->regularFontPath.empty()) return 0;
  TTF_Font* font = text_font(engine, size, bold);
  if (!font) return 0;
  std::vector<TextRun> runs;
  text_split_runs(engine, text_shape(text, engine->script), font, size, bold, &runs);
  int width = 0;
  for (const TextRun& run : runs) width += run_width(run);
  return width;
}

int text_line_skip(TextEngine* engine, int size, bool bold) {
  TTF_Font* font = text_font(engine, size, bold);
  return font ? TTF_FontLineSkip(font) : size;
}

TextTexture text_texture(TextEngine* engine, std::string_view text, int size, uint32_t rgba, bool bold) {
  if (text.empty() || engine->regularFontPath.empty()) return {};
  std::string key = cache_key(text, size, rgba, bold);
  auto found = engine->cache.find(key);
  if (found != engine->cache.end()) return found->second;
  if (engine->cache.size() > kMaxCachedTexts) text_cache_clear(engine);
  TTF_Font* font = text_font(engine, size, bold);
  if (!font) return {};
  SDL_Surface* rendered = render_shaped(engine, text_shape(text, engine->script), font, size, bold, sdl_color(rgba));
  if (!rendered) return {};
  SDL_Surface* pixels = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(rendered);
  if (!pixels) return {};
  const TextTexture result = {upload_texture(pixels), pixels->w, pixels->h};
  SDL_FreeSurface(pixels);
  engine->cache.emplace(std::move(key), result);
  return result;
}

// Textures move to the retired list instead of being deleted: quads queued
// earlier in this frame still sample them, and GL would hand their names to
// the next texts.
void text_cache_clear(TextEngine* engine) {
  for (const auto& entry : engine->cache) {
    if (entry.second.texture != 0) engine->retired_textures.push_back(entry.second.texture);
  }
  engine->cache.clear();
}

void text_frame_end(TextEngine* engine) {
  if (engine->retired_textures.empty()) return;
  gl::glDeleteTextures(static_cast<GLsizei>(engine->retired_textures.size()), engine->retired_textures.data());
  engine->retired_textures.clear();
}

void text_set_language(TextEngine* engine, uint8_t language) {
  if (language == engine->language && !engine->regularFontPath.empty()) return;
  text_cache_clear(engine);
  close_fonts(engine);
  text_select_fonts(engine, language, nullptr);
}

void text_shutdown(TextEngine* engine) {
  text_cache_clear(engine);
  text_frame_end(engine);
  close_fonts(engine);
  if (engine->ttfInitialised) TTF_Quit();
  engine->ttfInitialised = 0;
  engine->regularFontPath.clear();
  engine->boldFontPath.clear();
}
