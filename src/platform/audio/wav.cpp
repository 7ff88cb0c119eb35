/*
 * Turns the bytes of a RIFF/WAVE file into a mono clip of floats and writes such a clip back as
 * 16-bit mono PCM. Loading reads the file, walks its chunks to pick up the format and a view of
 * the sample data, checks both once the walk is over, then averages the channels of each frame.
 * Failures are logged and give an empty ClipRef, so callers must test the result.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "platform/audio/audio.h"
#include "platform/fs/fs.h"
#include "platform/log/log.h"

namespace sr {
namespace {

// Assembles the value byte by byte, low byte first, so neither alignment nor the host's byte order
// matters. The top byte is widened before its shift, since 0x80 << 24 does not fit a signed int.
uint32_t U32(const char* p) {
  auto b = reinterpret_cast<const unsigned char*>(p);
  return b[0] | (b[1] << 8) | (b[2] << 16) | (uint32_t(b[3]) << 24);
}
uint16_t U16(const char* p) {
  auto b = reinterpret_cast<const unsigned char*>(p);
  return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

// One sample of the given format as a float in -1..1.
float ReadSample(const char* p, int bits, bool isFloat) {
  auto b = reinterpret_cast<const unsigned char*>(p);
  if (isFloat) {
    float f;
    std::memcpy(&f, p, 4);
    return std::isfinite(f) ? std::clamp(f, -1.0f, 1.0f) : 0.0f;
  }
  switch (bits) {
    case 8:
      return (float(b[0]) - 128.0f) / 128.0f;
    case 16:
      return float(int16_t(U16(p))) / 32768.0f;
    case 24: {
      // The three bytes go to the top of the word, so the shift back by 8 carries the sign down:
      // FF FF FF becomes 0xFFFFFF00, then -1.
      int32_t v = int32_t((uint32_t(b[0]) << 8) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 24));
      return float(v >> 8) / 8388608.0f;
    }
    default:
      return float(int32_t(U32(p))) / 2147483648.0f;
  }
}

}  // namespace

ClipRef ParseWav(std::string_view name, std::string_view bytes) {
  auto fail = [&](const char* why) {
    LogError("audio: \"{}\" is not a readable WAV file ({})", name, why);
    return ClipRef{};
  };
  if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE")
    return fail("no RIFF/WAVE header");
  int channels = 0, rate = 0, bits = 0;
  bool isFloat = false, haveFmt = false;
  std::string_view data;
  size_t pos = 12;
  while (pos + 8 <= bytes.size()) {
    std::string_view id = bytes.substr(pos, 4);
    size_t size = U32(bytes.data() + pos + 4);
    size_t body = pos + 8;
    if (size > bytes.size() - body)
      size = bytes.size() - body;  // truncated file: use what is there
    if (id == "fmt ") {
      if (size < 16) return fail("short fmt chunk");
      const char* f = bytes.data() + body;
      int format = U16(f);
      channels = U16(f + 2);
      rate = static_cast<int>(U32(f + 4));
      bits = U16(f + 14);
      if (format == 0xFFFE && size >= 26) format = U16(f + 24);  // extensible: sub-format
      isFloat = format == 3;
      if (format != 1 && format != 3) return fail("compressed format");
      haveFmt = true;
    } else if (id == "data") {
      data = bytes.substr(body, size);
    }
    // Chunks start at even offsets, so an odd size is followed by a pad byte: a 5-byte body at 20
    // puts the next header at 26.
    pos = body + size + (size & 1);
  }
  if (!haveFmt) return fail("no fmt chunk");
  if (data.empty()) return fail("no data chunk");
  if (channels < 1 || channels > 16 || rate < 1000 || rate > 384000) return fail("bad format");
  if (isFloat ? bits != 32 : (bits != 8 && bits != 16 && bits != 24 && bits != 32))
    return fail("unsupported sample size");
  const size_t frameBytes = size_t(bits / 8) * channels;
  // The division drops an incomplete last frame: 10 bytes of 16-bit stereo, at 4 per frame, give 2
  // frames.
  const size_t frames = data.size() / frameBytes;
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::string(name);
  clip->sampleRate = rate;
  clip->samples.resize(frames);
  for (size_t i = 0; i < frames; ++i) {
    float sum = 0;
    for (int c = 0; c < channels; ++c)
      sum += ReadSample(data.data() + i * frameBytes + c * (bits / 8), bits, isFloat);
    clip->samples[i] = sum / float(channels);
  }
  return clip;
}

ClipRef LoadWavFile(const std::string& path) {
  std::optional<std::string> bytes = fs::ReadFile(path);
  if (!bytes) {
    LogError("audio: cannot read \"{}\"", path);
    return nullptr;
  }
  return ParseWav(path, *bytes);
}

std::string EncodeWav(const AudioClip& clip) {
  std::string out;
  auto put32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
  };
  auto put16 = [&](uint16_t v) {
    out.push_back(char(v & 0xFF));
    out.push_back(char(v >> 8));
  };
  uint32_t dataBytes = static_cast<uint32_t>(clip.samples.size() * 2);
  out += "RIFF";
  // Bytes after this field besides the samples: 4 for WAVE, 24 for the fmt chunk and 8 for the
  // data header.
  put32(36 + dataBytes);
  out += "WAVEfmt ";
  put32(16);
  put16(1);
  put16(1);
  put32(static_cast<uint32_t>(clip.sampleRate));
  put32(static_cast<uint32_t>(clip.sampleRate * 2));
  put16(2);
  put16(16);
  out += "data";
  put32(dataBytes);
  for (float s : clip.samples)
    put16(static_cast<uint16_t>(int16_t(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f))));
  return out;
}

}  // namespace sr
