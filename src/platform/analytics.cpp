/*
 * Writes analytics calls as JSON lines appended to a file. Each public call that records something
 * builds its line in one shared buffer: Begin starts the object, Params or a duration may follow,
 * and Write closes it and appends it. That order matters, since Begin clears the buffer and leaves
 * the object open. The file is opened by the first Write and again after a failure, so lines lost
 * in between leave a gap in the sequence numbers.
 */
#include "src/platform/analytics.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "src/platform/engine.h"

namespace gh {

namespace {

// Length of the UTF-8 sequence starting at s[i], or 0 when it is not a valid one.
std::size_t Utf8Length(std::string_view s, std::size_t i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = byte(i);
  // The lead byte's high bits give the length: 0xE2 >> 4 is 0xE, so three bytes. A stray
  // continuation byte such as 0x82 matches no pattern and gives 0.
  std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k)
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
  if (n == 1) return 1;
  // Reject over-long forms, surrogates and values past U+10FFFF.
  std::uint32_t cp = c & (0x7F >> n);
  for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (byte(i + k) & 0x3F);
  // Smallest code point allowed per length. C0 80 decodes to 0, below 0x80 for two bytes, so it is
  // rejected.
  static constexpr std::uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

void AppendNumber(std::string& out, double v) { fmt::format_to(std::back_inserter(out), "{}", v); }

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  for (std::size_t i = 0; i < text.size();) {
    auto c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '"': out += "\\\""; ++i; continue;
      case '\\': out += "\\\\"; ++i; continue;
      case '\n': out += "\\n"; ++i; continue;
      case '\r': out += "\\r"; ++i; continue;
      case '\t': out += "\\t"; ++i; continue;
      default: break;
    }
    if (c < 0x20 || c == 0x7F) {
      fmt::format_to(std::back_inserter(out), "\\u{:04x}", c);
      ++i;
      continue;
    }
    std::size_t n = Utf8Length(text, i);
    if (n == 0) {
      out += "\\ufffd";
      // Steps over one byte only, so valid text after a broken sequence survives: E2 82 41 becomes
      // two replacement characters and then A.
      ++i;
    } else {
      out.append(text.substr(i, n));
      i += n;
    }
  }
  out += '"';
}

FileAnalytics::FileAnalytics(Engine& engine, std::filesystem::path dataDir)
    : engine_(engine), file_(std::move(dataDir) / kFileName) {
  line_.reserve(256);
  engine_.services().analytics = this;
}

FileAnalytics::~FileAnalytics() {
  // Clears the slot only if it still points here, so a service installed later stays in place.
  if (engine_.services().analytics == this) engine_.services().analytics = nullptr;
  if (fd_ >= 0) ::close(fd_);
}

void FileAnalytics::Begin(std::string_view type, std::string_view field, std::string_view value) {
  const Time& t = engine_.time();
  line_.clear();
  // `type` and `field` go in unescaped, so they must be plain literals; only `value` may hold
  // arbitrary text.
  fmt::format_to(std::back_inserter(line_), "{{\"seq\":{},\"type\":\"{}\",\"{}\":", ++seq_, type, field);
  AppendJsonString(line_, value);
  line_ += ",\"time\":";
  AppendNumber(line_, t.unscaledTime);
  fmt::format_to(std::back_inserter(line_), ",\"frame\":{}", t.frameCount);
}

void FileAnalytics::Params(std::span<const AnalyticsParam> params) {
  if (params.empty()) return;
  line_ += ",\"params\":{";
  for (std::size_t i = 0; i < params.size(); ++i) {
    if (i) line_ += ',';
    AppendJsonString(line_, params[i].name);
    line_ += ':';
    AppendJsonString(line_, params[i].value);
  }
  line_ += '}';
}

void FileAnalytics::Write() {
  line_ += "}\n";
  if (fd_ < 0) {
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    fd_ = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  }
  // errno has to be read before another call can overwrite the reason open failed.
  int err = fd_ < 0 ? errno : 0;
  if (fd_ >= 0) {
    // One append per line; the loop only finishes a write the kernel cut short.
    std::size_t done = 0;
    while (done < line_.size()) {
      ssize_t n = ::write(fd_, line_.data() + done, line_.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        err = n < 0 ? errno : EIO;
        break;
      }
      done += static_cast<std::size_t>(n);
    }
    if (err) {
      ::close(fd_);
      // Dropping the descriptor makes the next line try to open the file again.
      fd_ = -1;
    }
  }
  if (err && !reportedFailure_) {
    reportedFailure_ = true;
    engine_.LogError(fmt::format("Analytics: cannot write {}: {}; events are not recorded", file_.string(),
                                 std::strerror(err)));
  }
}

void FileAnalytics::StartTracking(std::string_view apiKey) {
  // The event methods don't test this flag, so events logged earlier are written too.
  tracking_ = true;
  // The key is the account's credential: the file says only whether one was given.
  Begin("start", "key", apiKey.empty() ? "none" : "set");
  Write();
}

void FileAnalytics::LogEvent(std::string_view name, std::span<const AnalyticsParam> params) {
  Begin("event", "name", name);
  Params(params);
  Write();
}

void FileAnalytics::BeginTimedEvent(std::string_view name, std::span<const AnalyticsParam> params) {
  double now = engine_.time().unscaledTime;
  auto it = std::find_if(running_.begin(), running_.end(), [&](const Timed& t) { return t.name == name; });
  // A restart moves the start time instead of adding a second entry, so one end matches the latest
  // begin.
  if (it != running_.end()) it->start = now;
  else running_.push_back({std::string(name), now});
  Begin("begin", "name", name);
  Params(params);
  Write();
}

void FileAnalytics::EndTimedEvent(std::string_view name) {
  auto it = std::find_if(running_.begin(), running_.end(), [&](const Timed& t) { return t.name == name; });
  // Returns before Begin, so an unmatched end uses up no sequence number.
  if (it == running_.end()) return;
  // Begun at 2 and ended at 92, the event lasts 90 seconds.
  double duration = engine_.time().unscaledTime - it->start;
  running_.erase(it);
  Begin("end", "name", name);
  line_ += ",\"duration\":";
  AppendNumber(line_, duration);
  Write();
}

}  // namespace gh
