// One loaded font face and the chains of faces each text style draws with. Internal.
#pragma once

#include <memory>
#include <string>
#include <vector>

struct stbtt_fontinfo;

namespace sr {

// A face by its family and style (what fontconfig knows it by) and the file name it has in
// the asset folder's "fonts" (tools/fonts/subset_fonts.py writes the same names).
struct FaceSpec {
  const char* family;
  const char* style;
  const char* file;
};

class FontFace {
 public:
  // Loaded once per run and shared; null (after one logged line) when no copy is found.
  static const FontFace* Load(const FaceSpec& spec);
  ~FontFace();

  int GlyphIndex(char32_t cp) const;  // 0 when the face has no such glyph
  float Scale(int pixelSize) const;   // font units to pixels at that em size
  void HMetrics(int glyph, int* advance, int* leftBearing) const;
  void BitmapBox(int glyph, float scale, int* x0, int* y0, int* x1, int* y1) const;
  void Rasterize(int glyph, float scale, unsigned char* out, int w, int h) const;
  int KernAdvance(int glyphA, int glyphB) const;
  void VMetrics(int* ascent, int* descent, int* gap) const;
  const std::string& source() const { return source_; }

 private:
  FontFace() = default;
  std::shared_ptr<const std::string> bytes_;
  std::unique_ptr<stbtt_fontinfo> info_;
  std::string source_;
};

// The faces a style draws with, in fallback order, for the current text language (the
// faces that could not be found are left out).
std::vector<const FontFace*> FaceChain(bool display);
uint32_t TextLanguageVersion();

}  // namespace sr
