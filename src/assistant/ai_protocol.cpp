#include "assistant/ai_protocol.hpp"

#include "localisation/language_values.hpp"
#include "localisation/message_catalogue.hpp"
#include "records/trim.hpp"

namespace tessellon {

std::string languageInstruction(std::string_view language) {
  return "Output language must be " + std::string(aiLanguageName(language)) +
         ". Do not mix languages.";
}

void AiProtocol::run(const AiOperation& operation, const AiStart& start,
                     std::vector<ChatMessage> messages, ReplyHandler apply) {
  std::string key = trimText(start.storedKey);
  if (key.empty()) {
    reporter_.setAiStatus(
        lookupMessage(start.language, "apiKeyMissing",
                      {{"provider", providerLabel(start.language, start.provider)}}));
    return;
  }
  reporter_.setAiBusy(true);
  reporter_.setAiStatus(lookupMessage(start.language, operation.busyKey));
  chat_.requestChatCompletion(
      start.provider, std::move(key), messages, operation.jsonWanted,
      [this, operation, language = start.language, apply = std::move(apply)](ChatResult result) {
        const Result<void> applied = result ? apply(*result) : Result<void>(result.error());
        if (applied) {
          reporter_.setAiStatus(lookupMessage(language, operation.readyKey));
        } else if (applied.error().message.empty()) {
          reporter_.setAiStatus(lookupMessage(language, operation.failedKey));
        } else {
          reporter_.setAiStatus(applied.error().message);
        }
        reporter_.setAiBusy(false);
      });
}

}  // namespace tessellon
