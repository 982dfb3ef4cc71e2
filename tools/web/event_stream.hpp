#pragma once

#include <libsoup/soup.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/glib_handles.hpp"
#include "platform/scheduler.hpp"
#include "session/session.hpp"

namespace tessellon {

// One app→page message as a server-sent event. A line break inside the message would end the
// event early, so each line gets its own "data:" field and the browser joins them again.
std::string serverSentEvent(std::string_view data);

// The answer to one page's GET /events: a response that never ends, carrying the messages of a
// session made for this page alone. The session dies with the connection.
class EventStream {
 public:
  // Starts the response on message; onClosed runs once the page has gone away, and may destroy
  // the stream.
  EventStream(SoupServerMessage* message, std::string_view id, SessionPorts ports,
              std::function<void()> onClosed);
  ~EventStream();
  EventStream(const EventStream&) = delete;
  EventStream& operator=(const EventStream&) = delete;

  Session& session() { return *session_; }

 private:
  void write(std::string_view text);
  void closed();
  static gboolean onSocketReady(GSocket* socket, GIOCondition condition, gpointer self) noexcept;
  static void onEnded(SoupServerMessage* message, gpointer self) noexcept;

  GObjectOwner<SoupServerMessage> message_;
  Scheduler& scheduler_;
  std::function<void()> onClosed_;
  bool ended_ = false;  // libsoup is done with the message
  GSourceOwner socketWatch_;
  TimerId keepAlive_ = 0;
  std::unique_ptr<Session> session_;
};

// The open streams, by the id of their session.
class EventStreams {
 public:
  explicit EventStreams(SessionPorts ports) : ports_(ports) {}

  // Answers a GET /events.
  void open(SoupServerMessage* message);
  Session* find(std::string_view id);

 private:
  SessionPorts ports_;
  std::map<std::string, std::unique_ptr<EventStream>, std::less<>> streams_;
};

}  // namespace tessellon
