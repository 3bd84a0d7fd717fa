// A station without hardware for the camera operation tests: a scripted camera,
// a clock and a message sink that all write into one log, so a test compares the
// exact sequence of control writes, reads, pauses, messages and beeps.
//
// Log lines:
//   "set C=V"          control C written with V (size 4)
//   "set C=V size 0"   the same with size 0
//   "get C=V"          control C read, answered V
//   "pause N"          N ms
//   "open", "close"
//   "show TITLE: TEXT" (icon appended as " [info]" for information boxes)
//   "beep F/D"
//   "refresh", "load ini"   calls to the host
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "portraitdesk/camera/camera_operations.h"
#include "portraitdesk/camera/camera_port.h"
#include "portraitdesk/camera/camera_state.h"
#include "portraitdesk/settings/station_settings.h"

namespace pd::testing {

using Log = std::vector<std::string>;

// Answers reads from scripts keyed by the last opcode written to the command
// register and the control read. The last answer of a script repeats; an unscripted
// read answers 0.
class ScriptedCamera final : public CameraPort {
public:
    explicit ScriptedCamera(Log& log) : log_(log) {}

    void Answer(int32_t opcode, int32_t control, const std::vector<int32_t>& answers) {
        scripts_[{opcode, control}] = std::deque<int32_t>(answers.begin(), answers.end());
    }
    void FailOpen() { openResult_ = 1; }
    void RefuseControl(int32_t control) { refused_ = control; }

    int32_t Open() override {
        log_.push_back("open");
        return openResult_;
    }
    void Close() override { log_.push_back("close"); }
    int32_t SetControl(int32_t control, int32_t value, int32_t size) override {
        std::string line = "set " + std::to_string(control) + "=" + std::to_string(value);
        if (size != 4) line += " size " + std::to_string(size);
        log_.push_back(line);
        if (control == vc::VcCtlCommand) lastOpcode_ = value;
        return control == refused_ ? 1 : 0;
    }
    int32_t GetControl(int32_t control) override {
        int32_t value = 0;
        auto script = scripts_.find({lastOpcode_, control});
        if (script != scripts_.end() && !script->second.empty()) {
            value = script->second.front();
            if (script->second.size() > 1) script->second.pop_front();
        }
        log_.push_back("get " + std::to_string(control) + "=" + std::to_string(value));
        return value;
    }
    int32_t GetImage(uint8_t*, uint32_t) override { return 1; }
    void GetFaceInfo(vc::VcFaceInfo&) override {}

private:
    Log& log_;
    std::map<std::pair<int32_t, int32_t>, std::deque<int32_t>> scripts_;
    int32_t lastOpcode_ = -1;
    int32_t openResult_ = 0;
    int32_t refused_ = -1;
};

class RecordingClock final : public Clock {
public:
    explicit RecordingClock(Log& log) : log_(log) {}
    void Pause(uint32_t ms) override { log_.push_back("pause " + std::to_string(ms)); }

private:
    Log& log_;
};

class RecordingMessages final : public OperatorMessages {
public:
    explicit RecordingMessages(Log& log) : log_(log) {}
    void Show(const std::string& text, const std::string& title, MessageIcon icon) override {
        log_.push_back("show " + title + ": " + text +
                       (icon == MessageIcon::Information ? " [info]" : ""));
    }
    void Beep(uint32_t frequencyHz, uint32_t durationMs) override {
        log_.push_back("beep " + std::to_string(frequencyHz) + "/" + std::to_string(durationMs));
    }

private:
    Log& log_;
};

class RecordingHost final : public CameraHost {
public:
    explicit RecordingHost(Log& log) : log_(log) {}
    void RefreshControls() override { log_.push_back("refresh"); }
    void LoadIniSettings() override { log_.push_back("load ini"); }

private:
    Log& log_;
};

struct Station {
    Log log;
    ScriptedCamera camera{log};
    RecordingClock clock{log};
    RecordingMessages messages{log};
    RecordingHost host{log};
    StationSettings settings;
    CameraState state;
    CameraOperations operations{camera, clock, messages, settings, state, host};
};

// Builders for expected logs, named after the protocol steps.
inline Log Lines(std::initializer_list<std::string> lines) { return Log(lines); }

inline std::string Set(int32_t control, int32_t value) {
    return "set " + std::to_string(control) + "=" + std::to_string(value);
}
inline std::string Cmd(int32_t opcode) { return Set(vc::VcCtlCommand, opcode); }
inline std::string Data(int32_t value) { return Set(vc::VcCtlData, value); }
inline std::string Get(int32_t control, int32_t value) {
    return "get " + std::to_string(control) + "=" + std::to_string(value);
}
inline std::string Pause(int32_t ms) { return "pause " + std::to_string(ms); }

inline void Append(Log& log, const Log& more) { log.insert(log.end(), more.begin(), more.end()); }

inline Log Concat(std::initializer_list<Log> parts) {
    Log all;
    for (const Log& part : parts) Append(all, part);
    return all;
}

inline Log Repeat(int count, const Log& lines) {
    Log all;
    for (int i = 0; i < count; ++i) Append(all, lines);
    return all;
}

// A status wait whose readings are `readings` in order (the first is the initial
// query, each further one a retry followed by its 5 ms pause).
inline Log StatusPolls(int32_t query, const std::vector<int32_t>& readings) {
    Log lines;
    for (size_t i = 0; i < readings.size(); ++i) {
        lines.push_back(Cmd(query));
        lines.push_back(Get(vc::VcCtlData, readings[i]));
        if (i > 0) lines.push_back(Pause(5));
    }
    return lines;
}

// A status wait confirmed by the first query.
inline Log ConfirmedAtOnce(int32_t query, int32_t value) { return StatusPolls(query, {value}); }

}  // namespace pd::testing
