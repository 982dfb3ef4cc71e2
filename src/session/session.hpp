#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ui_effects.hpp"
#include "workspace/outside_ports.hpp"

namespace tessellon {

// The session hands these to the view-model, adding the page's effects.
using SessionPorts = OutsidePorts;

// One page's view of the workspace: takes the page's messages, drives the view-model and sends
// the page the regions that changed and the effects to perform. Lives on the UI thread.
class Session {
 public:
  // Sends one app→page message (JSON text) to the page.
  using Sender = std::function<void(std::string message)>;

  Session(SessionPorts ports, Sender send);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // One page→app message as JSON text. Returns the answer as JSON text: {"ok":true}, or
  // {"ok":false,"error":"…"} when the message was refused (and then nothing changed).
  std::string receive(std::string_view message);

  // The answer to a readFile effect, which the page sends on its own rather than in a message:
  // the file's bytes, or why they did not come (a file the transport refused for its size is an
  // error whose cause is std::errc::file_too_large). Answered as receive answers.
  std::string receiveFile(std::uint64_t question, FileReading file);

  // The interface's language, for the parts of the window the host draws itself.
  const std::string& language() const;

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tessellon
