/*
 * Finds font files, loads them through stb_truetype and builds the fallback chain for each text
 * style. FaceChain picks face specs by the current language and passes them to FontFace::Load,
 * which looks in the asset folder, then asks fontconfig where that is built in, and caches the
 * outcome for the whole run. A language change raises a version number only if the Han forms
 * change, which tells users of the chains to fetch them again. One mutex guards both the language
 * and the caches.
 */
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

#ifdef SR_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#include <map>
#include <mutex>
#include <optional>

#include "platform/fs/fs.h"
#include "platform/log/log.h"
#include "platform/text/font_face.h"
#include "platform/text/text.h"

namespace sr {
namespace {

// Noto Sans CJK draws Latin, Greek, Cyrillic, kana and Han in each region's forms; the
// display face is rounded and bold (Latin, Greek, Cyrillic); DejaVu adds symbols.
enum Han { kSimplified, kTraditional, kJapanese };
// Indexed by Han, so the rows must stay in the order of that enum. Family and style have to match
// fontconfig's names exactly.
const FaceSpec kText[3] = {{"Noto Sans CJK SC", "Regular", "NotoSansCJKsc-Regular.otf"},
                           {"Noto Sans CJK TC", "Regular", "NotoSansCJKtc-Regular.otf"},
                           {"Noto Sans CJK JP", "Regular", "NotoSansCJKjp-Regular.otf"}};
const FaceSpec kBold[3] = {{"Noto Sans CJK SC", "Bold", "NotoSansCJKsc-Bold.otf"},
                           {"Noto Sans CJK TC", "Bold", "NotoSansCJKtc-Bold.otf"},
                           {"Noto Sans CJK JP", "Bold", "NotoSansCJKjp-Bold.otf"}};
const FaceSpec kDisplay = {"Comfortaa", "Bold", "Comfortaa-Bold.ttf"};
const FaceSpec kSymbols = {"DejaVu Sans", "Book", "DejaVuSans.ttf"};
const FaceSpec kSymbolsBold = {"DejaVu Sans", "Bold", "DejaVuSans-Bold.ttf"};

// The index selects one face inside a collection file that holds several.
struct Location {
  std::filesystem::path file;
  int index = 0;
};

#ifdef SR_HAVE_FONTCONFIG
std::optional<Location> AskFontconfig(const FaceSpec& spec) {
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  if (!FcInit()) return std::nullopt;
  // The argument list ends at a null pointer; the cast makes sure a real pointer is passed through
  // the variadic call.
  FcPattern* pattern = FcPatternBuild(nullptr, FC_FAMILY, FcTypeString, spec.family, FC_STYLE,
                                      FcTypeString, spec.style, static_cast<char*>(nullptr));
  FcObjectSet* objects =
      FcObjectSetBuild(FC_FILE, FC_INDEX, FC_FAMILY, FC_STYLE, static_cast<char*>(nullptr));
  // FcFontList returns only installed fonts that fit the pattern, whereas a match query would
  // substitute the nearest font and hide that this one is absent.
  FcFontSet* set = FcFontList(nullptr, pattern, objects);
  std::optional<Location> found;
  for (int i = 0; set && i < set->nfont && !found; ++i) {
    FcChar8 *file = nullptr, *family = nullptr, *style = nullptr;
    int index = 0;
    FcPattern* p = set->fonts[i];
    // A family may list several names (DejaVu Sans Condensed also says "DejaVu Sans"): the
    // first family and style must be the ones asked for.
    if (FcPatternGetString(p, FC_FILE, 0, &file) != FcResultMatch ||
        FcPatternGetString(p, FC_FAMILY, 0, &family) != FcResultMatch ||
        FcPatternGetString(p, FC_STYLE, 0, &style) != FcResultMatch)
      continue;
    if (std::string_view(reinterpret_cast<char*>(family)) != spec.family ||
        std::string_view(reinterpret_cast<char*>(style)) != spec.style)
      continue;
    FcPatternGetInteger(p, FC_INDEX, 0, &index);
    // The path is copied here because the string belongs to the font set destroyed below. Setting
    // `found` also ends the loop, so the first exact match wins.
    found = Location{reinterpret_cast<char*>(file), index};
  }
  if (set) FcFontSetDestroy(set);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  return found;
}
#endif

std::optional<Location> Locate(const FaceSpec& spec) {
  // A copy in the assets (the browser build's cut-down fonts) wins over the system's.
  std::filesystem::path shipped = fs::AssetDir() / "fonts" / spec.file;
  std::error_code ec;
  // The error_code overload does not throw: a folder that cannot be examined counts as having no
  // copy, and the search goes on.
  if (std::filesystem::exists(shipped, ec)) return Location{shipped, 0};
#ifdef SR_HAVE_FONTCONFIG
  return AskFontconfig(spec);
#else
  return std::nullopt;
#endif
}

// Guards the language, its version and the caches in FontFace::Load. It is not recursive, so code
// holding it must not call TextLanguage or Load.
std::mutex gMutex;
std::string gLanguage = "en";
// Starts at 1 so that a user whose stored version is 0 sees a difference on its first look.
uint32_t gLanguageVersion = 1;

Han HanOf(std::string_view code) {
  // Codes other than "ja" and "zhh", such as the initial "en", get the Simplified forms.
  return code == "ja" ? kJapanese : code == "zhh" ? kTraditional : kSimplified;
}

}  // namespace

// Defined here because destroying the unique_ptr needs the complete stbtt_fontinfo, which the
// header only declares.
FontFace::~FontFace() = default;

// Nothing is ever erased from the face map, so the returned pointers stay valid until the
// program's static objects are destroyed.
const FontFace* FontFace::Load(const FaceSpec& spec) {
  static std::map<std::string, std::unique_ptr<FontFace>> faces;           // by family/style
  static std::map<std::string, std::shared_ptr<const std::string>> files;  // one read per file
  std::lock_guard lock(gMutex);
  const std::string key = std::string(spec.family) + "/" + spec.style;
  if (auto it = faces.find(key); it != faces.end()) return it->second.get();
  // The entry is created empty before the search. Each failure below leaves it null, so later
  // calls return null at once without searching or logging again.
  std::unique_ptr<FontFace>& slot = faces[key];
  std::optional<Location> where = Locate(spec);
  if (!where) {
    LogWarning("text: font '{} {}' not found (in {} or through fontconfig)", spec.family,
               spec.style, (fs::AssetDir() / "fonts").string());
    return nullptr;
  }
  // Keyed by path, so two faces of one collection file share a single buffer.
  std::shared_ptr<const std::string>& bytes = files[where->file.string()];
  if (!bytes) {
    std::optional<std::string> read = fs::ReadFile(where->file);
    if (!read) {
      LogWarning("text: cannot read the font {}", where->file.string());
      return nullptr;
    }
    bytes = std::make_shared<const std::string>(std::move(*read));
  }
  auto face = std::unique_ptr<FontFace>(new FontFace);
  // stb_truetype keeps a pointer into the font data instead of copying it, so the face must own a
  // share of the bytes for as long as `info_` is used.
  face->bytes_ = bytes;
  face->info_ = std::make_unique<stbtt_fontinfo>();
  const auto* data = reinterpret_cast<const unsigned char*>(bytes->data());
  // The offset is negative when the file has no face with that index.
  const int offset = stbtt_GetFontOffsetForIndex(data, where->index);
  if (offset < 0 || !stbtt_InitFont(face->info_.get(), data, offset)) {
    LogWarning("text: the font {} (face {}) does not load", where->file.string(), where->index);
    return nullptr;
  }
  face->source_ = where->file.string() + "#" + std::to_string(where->index);
  slot = std::move(face);
  return slot.get();
}

int FontFace::GlyphIndex(char32_t cp) const {
  return stbtt_FindGlyphIndex(info_.get(), static_cast<int>(cp));
}
float FontFace::Scale(int px) const {
  // The pixel size is that of the em square: with 1000 units per em and px 20 the scale is 0.02,
  // so an advance of 500 units becomes 10 pixels.
  return stbtt_ScaleForMappingEmToPixels(info_.get(), float(px));
}
void FontFace::HMetrics(int glyph, int* advance, int* leftBearing) const {
  stbtt_GetGlyphHMetrics(info_.get(), glyph, advance, leftBearing);
}
void FontFace::BitmapBox(int glyph, float scale, int* x0, int* y0, int* x1, int* y1) const {
  stbtt_GetGlyphBitmapBox(info_.get(), glyph, scale, scale, x0, y0, x1, y1);
}
void FontFace::Rasterize(int glyph, float scale, unsigned char* out, int w, int h) const {
  // The second `w` is the row stride: rows are packed without padding, so `out` must hold w * h
  // bytes, one coverage value each.
  stbtt_MakeGlyphBitmap(info_.get(), out, w, h, w, scale, scale, glyph);
}
int FontFace::KernAdvance(int a, int b) const {
  // The result is in unscaled font units; multiply by Scale to get pixels.
  return stbtt_GetGlyphKernAdvance(info_.get(), a, b);
}
void FontFace::VMetrics(int* ascent, int* descent, int* gap) const {
  stbtt_GetFontVMetrics(info_.get(), ascent, descent, gap);
}

void SetTextLanguage(std::string_view code) {
  std::lock_guard lock(gMutex);
  if (gLanguage == code) return;
  // Only the Han forms depend on it: other switches keep every atlas as it is.
  if (HanOf(gLanguage) != HanOf(code)) ++gLanguageVersion;
  gLanguage = code;
}

std::string TextLanguage() {
  std::lock_guard lock(gMutex);
  return gLanguage;
}

uint32_t TextLanguageVersion() {
  std::lock_guard lock(gMutex);
  return gLanguageVersion;
}

std::vector<const FontFace*> FaceChain(bool display) {
  // TextLanguage returns a copy and releases the mutex, which Load then takes again for each face.
  const Han han = HanOf(TextLanguage());
  std::vector<const FaceSpec*> specs;
  if (display)
    specs = {&kDisplay, &kBold[han], &kSymbolsBold};
  else
    specs = {&kText[han], &kSymbols};
  std::vector<const FontFace*> chain;
  for (const FaceSpec* s : specs)
    if (const FontFace* f = FontFace::Load(*s)) chain.push_back(f);
  return chain;
}

}  // namespace sr
