#pragma once
// The analytics SDK interface: start tracking, events with parameters, timed events. The
// default backend appends one JSON line per call to analytics.jsonl in the data folder:
//   {"seq":1,"type":"start","key":"set","time":0,"frame":0}
//   {"seq":2,"type":"event","name":"GameComplete v 1.2","time":61.5,"frame":3690,"params":{"level":"3"}}
//   {"seq":3,"type":"begin","name":"GameplayStart Session","time":2,"frame":120}
//   {"seq":4,"type":"end","name":"GameplayStart Session","time":92,"frame":5520,"duration":90}
// "time" and "duration" are real (unscaled) seconds since the engine started: a session that
// sits paused at a time scale of 0.01 still lasts as long as the player sat there.
// The start line says whether an API key was given ("set" or "none"), never the key itself.
// Each line goes to the file in one write, so a crash never leaves half a line behind.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace gh {

class Engine;

struct AnalyticsParam {
  std::string_view name;
  std::string_view value;
};

class Analytics {
 public:
  virtual ~Analytics() = default;
  virtual void StartTracking(std::string_view apiKey) = 0;
  virtual void LogEvent(std::string_view name, std::span<const AnalyticsParam> params = {}) = 0;
  // A second begin of a running event starts it again; ending one that is not running does nothing.
  virtual void BeginTimedEvent(std::string_view name, std::span<const AnalyticsParam> params = {}) = 0;
  virtual void EndTimedEvent(std::string_view name) = 0;
};

// Appends `text` to `out` as a JSON string, quotes included; bytes that are not UTF-8 become U+FFFD.
void AppendJsonString(std::string& out, std::string_view text);

class FileAnalytics final : public Analytics {
 public:
  static constexpr std::string_view kFileName = "analytics.jsonl";

  // Becomes the engine's analytics service. The file opens on the first event; when it cannot
  // be written the events are dropped with one error in the log (and written again once it can).
  FileAnalytics(Engine& engine, std::filesystem::path dataDir);
  ~FileAnalytics() override;
  FileAnalytics(const FileAnalytics&) = delete;
  FileAnalytics& operator=(const FileAnalytics&) = delete;

  void StartTracking(std::string_view apiKey) override;
  void LogEvent(std::string_view name, std::span<const AnalyticsParam> params = {}) override;
  void BeginTimedEvent(std::string_view name, std::span<const AnalyticsParam> params = {}) override;
  void EndTimedEvent(std::string_view name) override;

  const std::filesystem::path& file() const { return file_; }
  bool tracking() const { return tracking_; }

 private:
  void Begin(std::string_view type, std::string_view field, std::string_view value);
  void Params(std::span<const AnalyticsParam> params);
  void Write();

  struct Timed {
    std::string name;
    double start = 0;
  };

  Engine& engine_;
  std::filesystem::path file_;
  int fd_ = -1;
  bool reportedFailure_ = false;
  bool tracking_ = false;
  std::uint64_t seq_ = 0;
  std::vector<Timed> running_;
  std::string line_;  // reused for every line
};

}  // namespace gh
