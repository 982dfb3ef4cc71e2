/*
 * Takes one AI operation from its start values to its outcome. The connection checks come first
 * and end in a status text when something is missing; only after them is the busy flag raised and
 * the request handed to the chat client. The completion callback applies the reply or picks a
 * failure text, sets the status and then lowers the busy flag. `running_` follows the busy flag,
 * so a cancel knows whether there is anything to end.
 */
#include "assistant/ai_protocol.hpp"

#include "assistant/base_url.hpp"
#include "assistant/request_failure.hpp"
#include "localisation/language_values.hpp"
#include "localisation/message_catalogue.hpp"
#include "records/trim.hpp"

namespace tessellon {

std::string languageInstruction(std::string_view language) {
  return "Output language must be " + std::string(aiLanguageName(language)) +
         ". Do not mix languages.";
}

std::optional<ProviderConnection> AiProtocol::connect(const AiStart& start, bool modelNeeded) {
  const Provider& provider = providerById(start.provider);
  const auto refuse = [&](MessageKey key) {
    reporter_.setAiStatus(Message(key, {providerArgument(provider.id)}));
    return std::nullopt;
  };
  // Trimmed before the test, so a key of nothing but spaces counts as missing.
  std::string key = trimText(start.storedKey);
  if (key.empty() && provider.keyRequired) return refuse("apiKeyMissing");
  // Checked again: one from a backup never was.
  const BaseUrlReading base = readBaseUrl(start.baseUrl);
  // Only a provider without a host of its own is held to the user's URL, so a malformed one does
  // not block the others. An empty URL passes here and is left to the connection step below.
  if (provider.host.empty() && !start.baseUrl.empty() && base.problem != HttpUrlProblem::none) {
    return refuse(baseUrlProblemKey(base.problem));
  }
  auto connection =
      connectionTo(provider, endpoints_, base.normalised, std::move(key), start.model);
  if (!connection) return refuse("aiBaseUrlMissing");
  if (modelNeeded && connection->model.empty()) return refuse("aiModelMissing");
  return connection;
}

void AiProtocol::begin(MessageKey busyKey) {
  running_ = true;
  reporter_.setAiBusy(true);
  reporter_.setAiStatus(busyKey);
}

void AiProtocol::end() {
  running_ = false;
  reporter_.setAiBusy(false);
}

void AiProtocol::run(const AiOperation& operation, const AiStart& start,
                     std::vector<ChatMessage> messages, ReplyHandler apply) {
  const auto connection = connect(start, true);
  if (!connection) return;
  begin(operation.busyKey);
  // The callback may run after this call has returned, so it holds its own copies of the operation
  // and the deadline instead of referring to the parameters or to `connection`.
  chat_.requestChatCompletion(
      *connection, messages, operation.jsonWanted,
      [this, operation, deadline = connection->deadline, apply = std::move(apply)](
          ChatResult result) {
        const std::optional<Message> refused =
            result ? apply(*result) : requestFailureMessage(result.error(), deadline);
        if (!refused) {
          reporter_.setAiStatus(operation.readyKey);
        } else if (refused->empty()) {
          reporter_.setAiStatus(operation.failedKey);
        } else {
          reporter_.setAiStatus(*refused);
        }
        end();
      });
}

void AiProtocol::listModels(const AiStart& start,
                            std::function<void(std::vector<std::string>)> apply) {
  const auto connection = connect(start, false);
  if (!connection) return;
  begin("aiModelsListing");
  chat_.listModels(*connection, [this, deadline = connection->deadline,
                                 apply = std::move(apply)](ModelsResult result) {
    if (result) {
      // Counted before the move, after which the list's contents can no longer be relied on.
      std::string count = std::to_string(result->size());
      apply(std::move(*result));
      reporter_.setAiStatus(Message("aiModelsListed", {{"count", std::move(count)}}));
    } else {
      Message failure = requestFailureMessage(result.error(), deadline);
      reporter_.setAiStatus(failure.empty() ? Message("aiModelsNone") : std::move(failure));
    }
    end();
  });
}

void AiProtocol::cancel() {
  if (!running_) return;
  chat_.cancel();
  reporter_.setAiStatus(Message("aiCancelled"));
  // The cancelled request's callback never runs, so its end() has to be made up for here;
  // otherwise the busy flag would stay up.
  end();
}

}  // namespace tessellon
