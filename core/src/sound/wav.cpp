/*
 * Writes key sounds as WAV bytes and reads WAV bytes back. Both directions use small little-endian
 * helpers; the reading ones do no bounds checks, so their callers test lengths first. read_wav
 * walks the chunks, remembers an accepted format and the sample data in either order, then
 * converts to floats and mixes stereo down to mono.
 */
#include "sound/wav.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string_view>

namespace drovanel_core::sound {

namespace {

constexpr std::uint32_t kRate = 44100;
constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
constexpr std::uint32_t kMinRate = 8000;
constexpr std::uint32_t kMaxRate = 192000;

void put_tag(std::vector<std::uint8_t>& out, std::string_view tag) {
  for (char c : tag) out.push_back(static_cast<std::uint8_t>(c));
}

void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  put16(out, static_cast<std::uint16_t>(v));
  put16(out, static_cast<std::uint16_t>(v >> 16));
}

std::uint16_t get16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

std::uint32_t get32(std::span<const std::uint8_t> b, std::size_t at) {
  return get16(b, at) | static_cast<std::uint32_t>(get16(b, at + 2)) << 16;
}

bool tag_at(std::span<const std::uint8_t> b, std::size_t at, std::string_view tag) {
  return std::equal(tag.begin(), tag.end(), b.begin() + static_cast<std::ptrdiff_t>(at),
                    [](char c, std::uint8_t x) { return static_cast<std::uint8_t>(c) == x; });
}

std::int16_t pcm16(float x) {
  // clamp lets NaN through, and converting NaN to an integer is undefined.
  if (std::isnan(x)) return 0;
  // Scaling by 32767 keeps 1.0 inside 16 bits; -1.0 becomes -32767.
  return static_cast<std::int16_t>(std::clamp(x, -1.0f, 1.0f) * 32767.0f);
}

struct Format {
  std::uint16_t channels;
  std::uint32_t rate;
};

std::optional<Format> accepted_format(std::span<const std::uint8_t> body) {
  if (body.size() < 16) return std::nullopt;
  std::uint16_t tag = get16(body, 0);
  std::uint16_t channels = get16(body, 2);
  std::uint32_t rate = get32(body, 4);
  std::uint16_t bits = get16(body, 14);
  if (tag != kFormatPcm && tag != kFormatExtensible) return std::nullopt;
  if (channels != 1 && channels != 2) return std::nullopt;
  if (rate < kMinRate || rate > kMaxRate) return std::nullopt;
  if (bits != 16) return std::nullopt;
  return Format{channels, rate};
}

}  // namespace

std::vector<std::uint8_t> wav(std::span<const float> samples) {
  auto data = static_cast<std::uint32_t>(2 * samples.size());
  std::vector<std::uint8_t> out;
  out.reserve(44 + data);
  put_tag(out, "RIFF");
  // The RIFF size leaves out the first 8 bytes of the file: 100 samples make 200 data bytes, a
  // size of 236 and a file of 244 bytes.
  put32(out, 36 + data);
  put_tag(out, "WAVE");
  put_tag(out, "fmt ");
  put32(out, 16);
  put16(out, kFormatPcm);
  put16(out, 1);
  put32(out, kRate);
  put32(out, kRate * 2);
  put16(out, 2);
  put16(out, 16);
  put_tag(out, "data");
  put32(out, data);
  for (float x : samples) put16(out, static_cast<std::uint16_t>(pcm16(x)));
  return out;
}

std::optional<WavSound> read_wav(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 12 || !tag_at(bytes, 0, "RIFF") || !tag_at(bytes, 8, "WAVE")) {
    return std::nullopt;
  }
  std::optional<Format> format;
  std::optional<std::span<const std::uint8_t>> data;
  std::size_t at = 12;
  // at stays within the bytes, so this subtraction cannot wrap below zero.
  while (bytes.size() - at >= 8) {
    std::uint32_t size = get32(bytes, at + 4);
    std::size_t start = at + 8;
    auto body = bytes.subspan(start, std::min<std::size_t>(size, bytes.size() - start));
    if (tag_at(bytes, at, "fmt ")) {
      // A format that is not accepted leaves an earlier accepted one standing, while a later data
      // chunk replaces an earlier one.
      if (auto f = accepted_format(body)) format = f;
    } else if (tag_at(bytes, at, "data")) {
      data = body;
    }
    // Chunks are padded to an even length: a size of 5 moves on by 6.
    std::size_t step = static_cast<std::size_t>(size) + (size & 1);
    if (step > bytes.size() - start) break;  // also where start + step would overflow
    at = start + step;
  }
  if (!format || !data) return std::nullopt;
  std::vector<float> pcm;
  pcm.reserve(data->size() / 2);
  // Stopping at i + 1 drops an odd last byte. Dividing by 32768 maps -32768 to exactly -1, and
  // 32767 to just under 1.
  for (std::size_t i = 0; i + 1 < data->size(); i += 2) {
    pcm.push_back(static_cast<float>(static_cast<std::int16_t>(get16(*data, i))) / 32768.0f);
  }
  WavSound sound;
  sound.rate = format->rate;
  if (format->channels == 2) {
    sound.samples.reserve(pcm.size() / 2);
    // A left sample without its right partner at the end is dropped.
    for (std::size_t i = 0; i + 1 < pcm.size(); i += 2) {
      sound.samples.push_back((pcm[i] + pcm[i + 1]) * 0.5f);
    }
  } else {
    sound.samples = std::move(pcm);
  }
  // An empty data chunk, or one too short for a whole frame, counts as no sound.
  if (sound.samples.empty()) return std::nullopt;
  return sound;
}

}  // namespace drovanel_core::sound
