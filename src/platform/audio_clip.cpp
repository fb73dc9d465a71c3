/*
 * Turns a named sound on disk into interleaved 16-bit samples. The loader reads the whole file
 * into memory and then either parses it as RIFF/WAVE or hands it to the recipe renderer. Rendered
 * recipes can pass through a cache whose key covers the recipe text and the synthesiser version,
 * so a hit skips the rendering. The WAV writer is the reverse of the parser for 16-bit clips, and
 * both handle multi-byte fields one byte at a time, which makes them independent of the host's
 * byte order.
 */
#include "src/platform/audio_clip.h"

#include "src/platform/file_cache.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace gh {

namespace {

// Low byte first: 44 AC 00 00 gives 0xAC44 = 44100. Each byte is widened to unsigned 32 bits
// before its shift, because a promoted int shifted by 24 could reach the sign bit. The caller must
// know that four bytes are present.
std::uint32_t U32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
bool Tag(const std::uint8_t* p, const char* tag) {
  return p[0] == tag[0] && p[1] == tag[1] && p[2] == tag[2] && p[3] == tag[3];
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

}  // namespace

bool ParseWav(std::span<const std::uint8_t> bytes, std::string_view file, AudioClip& out, std::string* error) {
  auto fail = [&](std::string_view why) {
    *error = std::string(file) + ": " + std::string(why);
    return false;
  };
  // The size test has to come first, since Tag reads up to byte 11 without checking.
  if (bytes.size() < 12 || !Tag(bytes.data(), "RIFF") || !Tag(bytes.data() + 8, "WAVE"))
    return fail("not a RIFF/WAVE file");

  bool haveFormat = false;
  std::uint16_t channels = 0, bits = 0, blockAlign = 0;
  std::uint32_t rate = 0;
  const std::uint8_t* data = nullptr;
  std::size_t dataSize = 0;
  // Chunks follow one another, each padded to an even size. The RIFF size field is not trusted:
  // every chunk is checked against the bytes actually present.
  std::size_t pos = 12;
  // Fewer than 8 bytes left cannot hold a chunk header, so such a tail is ignored.
  while (pos + 8 <= bytes.size()) {
    const std::uint8_t* chunk = bytes.data() + pos;
    std::size_t size = U32(chunk + 4);
    std::size_t body = pos + 8;
    // Compares with the bytes that remain instead of computing body + size, which could wrap where
    // size_t is 32 bits. The loop condition guarantees that body is within the file.
    if (size > bytes.size() - body) return fail("chunk '" + std::string(chunk, chunk + 4) + "' runs past the end of the file");
    if (Tag(chunk, "fmt ")) {
      if (size < 16) return fail("format chunk too short");
      const std::uint8_t* f = bytes.data() + body;
      std::uint16_t format = U16(f);
      channels = U16(f + 2);
      rate = U32(f + 4);
      blockAlign = U16(f + 12);
      bits = U16(f + 14);
      if (format == kFormatExtensible) {
        // The sub-format GUID starts with the plain format code.
        if (size < 40) return fail("extensible format chunk too short");
        format = U16(f + 24);
      }
      if (format != kFormatPcm) return fail("format " + std::to_string(format) + " is not PCM");
      haveFormat = true;
    } else if (Tag(chunk, "data")) {
      if (!haveFormat) return fail("data chunk before the format chunk");
      data = bytes.data() + body;
      dataSize = size;
      break;
    }
    // An odd size skips one pad byte: a 5-byte chunk at 12 has its body at 20 and the next header
    // at 26. If the last pad byte is absent, pos lands past the end and the loop stops.
    pos = body + size + (size & 1);
  }
  if (!haveFormat) return fail("no format chunk");
  if (!data) return fail("no data chunk");
  if (channels != 1 && channels != 2) return fail(std::to_string(channels) + " channels (only mono and stereo)");
  if (bits != 8 && bits != 16) return fail(std::to_string(bits) + "-bit samples (only 8 and 16)");
  if (rate < 1000 || rate > 384000) return fail("sample rate " + std::to_string(rate) + " out of range");
  // Also guards the next line: once this holds, blockAlign is at least 1, so the remainder cannot
  // divide by zero. 16-bit stereo gives 2 * 16 / 8 = 4.
  if (blockAlign != channels * bits / 8) return fail("block size does not match channels and sample size");
  if (dataSize % blockAlign != 0) return fail("data size is not a whole number of frames");

  std::size_t count = dataSize / (bits / 8);
  // Every check is done before out is touched, so a rejected file leaves its samples and format
  // alone. 8-bit WAV samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255
  // becomes 32512.
  out.samples.resize(count);
  for (std::size_t i = 0; i < count; ++i)
    out.samples[i] = bits == 8 ? static_cast<std::int16_t>((data[i] - 128) * 256)
                               : static_cast<std::int16_t>(U16(data + 2 * i));
  out.channels = channels;
  out.sampleRate = static_cast<int>(rate);
  // frames() divides by channels, so samples and channels must already be set.
  out.length = static_cast<float>(static_cast<double>(out.frames()) / rate);
  return true;
}

std::vector<std::uint8_t> EncodeWav(const AudioClip& clip) {
  std::vector<std::uint8_t> out;
  auto dataBytes = static_cast<std::uint32_t>(clip.samples.size() * 2);
  auto channels = static_cast<std::uint16_t>(clip.channels);
  auto rate = static_cast<std::uint32_t>(clip.sampleRate);
  out.reserve(44 + dataBytes);
  PutTag(out, "RIFF");
  // The RIFF size leaves out its own 8-byte header: 4 for the WAVE tag, 24 for the format chunk
  // and 8 for the data header make 36. A clip of 100 samples has 200 data bytes, so the field
  // holds 236 and the file is 244 bytes long.
  PutU32(out, 36 + dataBytes);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  PutU32(out, 16);
  PutU16(out, kFormatPcm);
  PutU16(out, channels);
  PutU32(out, rate);
  PutU32(out, rate * channels * 2);
  PutU16(out, static_cast<std::uint16_t>(channels * 2));
  PutU16(out, 16);
  PutTag(out, "data");
  PutU32(out, dataBytes);
  for (std::int16_t s : clip.samples) PutU16(out, static_cast<std::uint16_t>(s));
  return out;
}

namespace {

// A rendered recipe as kept in the cache: length, rate, channels, sample count, samples.
std::vector<std::uint8_t> EncodeRendered(const AudioClip& clip) {
  // DecodeRendered reads these fields back in the same order and with the same types, so the two
  // must change together. The name is left out because LoadAudioClip sets it.
  std::vector<std::uint8_t> bytes;
  const std::int32_t format[2] = {clip.sampleRate, clip.channels};
  const std::uint64_t count = clip.samples.size();
  PutBytes(bytes, &clip.length, 1);
  PutBytes(bytes, format, 2);
  PutBytes(bytes, &count, 1);
  PutBytes(bytes, clip.samples.data(), clip.samples.size());
  return bytes;
}

bool DecodeRendered(std::span<const std::uint8_t> in, AudioClip& out) {
  float length = 0;
  std::int32_t format[2] = {0, 0};
  std::uint64_t count = 0;
  if (!TakeBytes(in, &length, 1) || !TakeBytes(in, format, 2) || !TakeBytes(in, &count, 1)) return false;
  if (count * sizeof(std::int16_t) != in.size() || (format[1] != 1 && format[1] != 2) || format[0] <= 0) return false;
  out.length = length;
  out.sampleRate = format[0];
  out.channels = format[1];
  out.samples.resize(count);
  return TakeBytes(in, out.samples.data(), out.samples.size());
}

bool LoadRecipe(std::string_view text, const std::string& shown, AudioClip& out, std::string* error,
                const FileCache* cache) {
  if (!cache || !cache->enabled()) return RenderSoundRecipe(text, shown, out, error);
  const std::string version = "sound recipe " + std::to_string(kSoundRecipeVersion);
  // The version's hash seeds the text's hash, so a change to either gives a new key. The file name
  // takes no part, so equal recipes under two names share an entry.
  const std::uint64_t key = ContentHash(text, ContentHash(version));
  std::vector<std::uint8_t> kept;
  // An entry that does not decode counts as a miss and is rendered and written again. Failed
  // renders are not stored, so a bad recipe reports its error at every load.
  if (cache->Read("sound", key, kept) && DecodeRendered(kept, out)) return true;
  if (!RenderSoundRecipe(text, shown, out, error)) return false;
  cache->Write("sound", key, EncodeRendered(out));
  return true;
}

}  // namespace

bool LoadAudioClip(const std::filesystem::path& contentDir, std::string_view name, AudioClip& out, bool* found,
                   std::string* error, const FileCache* cache) {
  *found = false;
  // Names stay inside content/audio/.
  if (name.empty() || name.front() == '/' || name.find("..") != std::string_view::npos ||
      name.find('\\') != std::string_view::npos)
    return false;
  std::filesystem::path base = contentDir / "audio" / std::string(name);
  // The order gives a WAV precedence. The first file that exists decides the result: a bad WAV is
  // an error and does not fall back to the recipe.
  for (const char* ext : {".wav", ".json"}) {
    std::filesystem::path file = base;
    // Appends instead of replacing an extension, so a name like "door.open" looks for
    // "door.open.wav".
    file += ext;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) continue;
    *found = true;
    std::string shown = "audio/" + std::string(name) + ext;
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
      *error = shown + ": cannot be read";
      return false;
    }
    out.name = std::string(name);
    if (ext[1] == 'w') return ParseWav(bytes, shown, out, error);
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return LoadRecipe(text, shown, out, error, cache);
  }
  return false;
}

}  // namespace gh
