#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assistant/chat_client.hpp"
#include "localisation/message.hpp"
#include "localisation/message_catalogue.hpp"

namespace tessellon {

// "Output language must be <language name>. Do not mix languages."
std::string languageInstruction(std::string_view language);

// What distinguishes one AI operation within the shared protocol: its catalogue texts and
// whether it asks for JSON.
struct AiOperation {
  MessageKey busyKey;
  MessageKey readyKey;
  MessageKey failedKey;  // for a failure without a message of its own
  bool jsonWanted;
};

inline constexpr AiOperation kTaskDraftOperation{"aiBusyDraft", "aiDraftReady", "aiDraftFailed",
                                                 true};
inline constexpr AiOperation kFillFromDescriptionOperation{"aiBusyDraft", "aiModalTaskReady",
                                                           "aiModalTaskFailed", true};
inline constexpr AiOperation kDailyPlanOperation{"aiBusyPlan", "aiPlanReady", "aiPlanFailed",
                                                 false};
inline constexpr AiOperation kNextStepOperation{"aiBusyNext", "aiNextReady", "aiNextFailed", true};
inline constexpr AiOperation kNoteSummaryOperation{"aiBusyNote", "aiNoteReady", "aiNoteFailed",
                                                   true};

// The language, provider and stored key current when an operation starts; the operation keeps
// using them whatever changes meanwhile.
struct AiStart {
  std::string language;
  std::string provider;
  std::string storedKey;  // untrimmed, empty when none
  std::string model{};    // the user's choice; none: the provider's own
  std::string baseUrl{};  // the user's, for a provider without a host of its own
};

// Where an operation reports: the view-model's busy flag and status line.
class AiReporter {
 public:
  virtual void setAiBusy(bool busy) = 0;
  virtual void setAiStatus(Message status) = 0;

 protected:
  ~AiReporter() = default;
};

// Applies a reply to the workspace and gives nothing back, or says why it could not (an empty
// message leaves the operation's own failure text to be shown).
using ReplyHandler = std::function<std::optional<Message>(const std::string& reply)>;

// The steps every AI operation shares once its input check has passed: the checks of the key,
// base URL and model the provider needs, the busy flag and text, the request, then the reply
// handler and the ready text, or the failure text; the busy flag is cleared last. Replies
// arriving after the protocol is gone, or after a cancel, are dropped, so a handler may capture
// its owner.
class AiProtocol {
 public:
  AiProtocol(HttpClient& http, ProviderEndpoints endpoints, AiReporter& reporter)
      : chat_(http), endpoints_(std::move(endpoints)), reporter_(reporter) {}

  void run(const AiOperation& operation, const AiStart& start, std::vector<ChatMessage> messages,
           ReplyHandler apply);

  // Lists the provider's models under the same busy flag; `apply` gets them when there are any.
  void listModels(const AiStart& start, std::function<void(std::vector<std::string>)> apply);

  // Ends the request under way at once: nothing of it is applied, the status line says so and the
  // busy flag clears.
  void cancel();

 private:
  // The connection the start asks for, or nothing once the status line says what is missing.
  std::optional<ProviderConnection> connect(const AiStart& start, bool modelNeeded);
  void begin(MessageKey busyKey);
  void end();

  ChatClient chat_;
  ProviderEndpoints endpoints_;
  AiReporter& reporter_;
  bool running_ = false;
};

}  // namespace tessellon
