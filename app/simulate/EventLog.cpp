/*
 * Builds each event as one ordered JSON object and hands it as a line of text to a writer
 * function, which puts it on stdout, in a file or wherever the caller wants. The first write that
 * fails is kept as a message, and from then on Write does nothing. The streams are buffered, so a
 * full disk may show only when Finish flushes them; Finish must come after the last Write, and its
 * status counts as well.
 */
#include "app/simulate/EventLog.h"

#include <cerrno>
#include <cmath>
#include <fstream>
#include <iostream>
#include <memory>
#include <system_error>
#include <type_traits>

namespace app {
namespace {

// Lines are many and small: one write to the system per this many bytes.
constexpr std::streamsize kFileBuffer = std::streamsize{1} << 16;

// Why the last write to `out` failed, as the system said it.
engine::Status StreamState(const std::ostream& out) {
  if (out) return engine::Done{};
  const int error = errno;
  return engine::Fail(error != 0 ? std::generic_category().message(error) : "write failed");
}

engine::Status WriteLine(std::ostream& out, std::string_view line) {
  // Cleared first, so that an error left by some earlier call is not reported as the cause.
  errno = 0;
  out << line << '\n';
  return StreamState(out);
}

engine::Status Flush(std::ostream& out) {
  errno = 0;
  out.flush();
  return StreamState(out);
}

}  // namespace

// This writer cannot report failure, so each line counts as written.
EventLog::EventLog(LineWriter writer)
    : writer_([writer = std::move(writer)](std::string_view line) {
        writer(line);
        return engine::Status(engine::Done{});
      }) {}

EventLog::EventLog(FallibleWriter writer, std::function<engine::Status()> finish,
                   std::string target)
    : writer_(std::move(writer)), finish_(std::move(finish)), target_(std::move(target)) {}

EventLog EventLog::ToStdout() {
  return EventLog([](std::string_view line) { return WriteLine(std::cout, line); },
                  [] { return Flush(std::cout); }, "stdout");
}

engine::Result<EventLog> EventLog::ToFile(const std::filesystem::path& file) {
  struct Output {
    // Declared before the stream, so it is destroyed after it: closing the stream still uses the
    // buffer.
    std::unique_ptr<char[]> buffer = std::make_unique<char[]>(kFileBuffer);
    std::ofstream stream;
  };
  auto out = std::make_shared<Output>();
  // Set before open, since libstdc++ ignores a buffer given to an open file.
  out->stream.rdbuf()->pubsetbuf(out->buffer.get(), kFileBuffer);
  out->stream.open(file, std::ios::binary | std::ios::trunc);
  if (!out->stream) return engine::Fail(file.string() + ": cannot write the event log there");
  // Both functions share the output, which lives until the log and its copies are gone.
  return EventLog([out](std::string_view line) { return WriteLine(out->stream, line); },
                  [out] {
                    if (auto flushed = Flush(out->stream); !flushed) return flushed;
                    errno = 0;
                    out->stream.close();
                    return StreamState(out->stream);
                  },
                  file.string());
}

void EventLog::NoteFailure(const engine::Status& status) {
  failure_ = "cannot write the event log to " + target_ + ": " + status.ErrorMessage();
}

engine::Status EventLog::Finish() {
  if (!failure_ && finish_) {
    if (auto finished = finish_(); !finished) NoteFailure(finished);
    // A second Finish returns the same result without closing the stream again.
    finish_ = nullptr;
  }
  if (failure_) return engine::Fail(*failure_);
  return engine::Done{};
}

void EventLog::Write(std::int64_t frame, std::string_view type, const Fields& fields) {
  if (failure_) return;
  // ordered_json keeps insertion order, so these two come first in the line.
  Fields record = Fields::object();
  record["frame"] = frame;
  record["type"] = std::string(type);
  if (fields.is_object()) {
    for (const auto& [key, value] : fields.items()) {
      if (key != "frame" && key != "type") record[key] = value;
    }
  }
  // Invalid UTF-8 from a name must not stop the log: it is replaced, not thrown.
  if (auto written =
          writer_(record.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
      !written) {
    NoteFailure(written);
    return;
  }
  ++lines_;
}

void EventLog::Write(std::int64_t frame, std::string_view type,
                     const game::SimulationEvents::Fields& fields) {
  Fields object = Fields::object();
  for (const auto& field : fields) {
    std::visit(
        [&object, &field](const auto& v) {
          using V = std::decay_t<decltype(v)>;
          // JSON has no NaN or infinity; such a number is written as null.
          if constexpr (std::is_same_v<V, double>) {
            object[field.key] = std::isfinite(v) ? Fields(v) : Fields(nullptr);
          } else {
            object[field.key] = v;
          }
        },
        field.value);
  }
  // Goes on to the JSON overload, which adds the frame and type.
  Write(frame, type, object);
}

}  // namespace app
