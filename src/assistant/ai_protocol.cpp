#include "assistant/ai_protocol.hpp"

#include "assistant/base_url.hpp"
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
    reporter_.setAiStatus(lookupMessage(
        start.language, key, {{"provider", providerLabel(start.language, provider.id)}}));
    return std::nullopt;
  };
  std::string key = trimText(start.storedKey);
  if (key.empty() && provider.keyRequired) return refuse("apiKeyMissing");
  // Checked again: one from a backup never was.
  const BaseUrlReading base = readBaseUrl(start.baseUrl);
  if (provider.host.empty() && !start.baseUrl.empty() && base.problem != HttpUrlProblem::none) {
    return refuse(baseUrlProblemKey(base.problem));
  }
  auto connection =
      connectionTo(provider, endpoints_, base.normalised, std::move(key), start.model);
  if (!connection) return refuse("aiBaseUrlMissing");
  if (modelNeeded && connection->model.empty()) return refuse("aiModelMissing");
  return connection;
}

void AiProtocol::begin(std::string_view language, MessageKey busyKey) {
  runningLanguage_ = std::string(language);
  reporter_.setAiBusy(true);
  reporter_.setAiStatus(lookupMessage(language, busyKey));
}

void AiProtocol::end() {
  runningLanguage_.reset();
  reporter_.setAiBusy(false);
}

void AiProtocol::run(const AiOperation& operation, const AiStart& start,
                     std::vector<ChatMessage> messages, ReplyHandler apply) {
  const auto connection = connect(start, true);
  if (!connection) return;
  begin(start.language, operation.busyKey);
  chat_.requestChatCompletion(
      *connection, messages, operation.jsonWanted,
      [this, operation, language = start.language, apply = std::move(apply)](ChatResult result) {
        const Result<void> applied = result ? apply(*result) : Result<void>(result.error());
        if (applied) {
          reporter_.setAiStatus(lookupMessage(language, operation.readyKey));
        } else if (applied.error().message.empty()) {
          reporter_.setAiStatus(lookupMessage(language, operation.failedKey));
        } else {
          reporter_.setAiStatus(applied.error().message);
        }
        end();
      });
}

void AiProtocol::listModels(const AiStart& start,
                            std::function<void(std::vector<std::string>)> apply) {
  const auto connection = connect(start, false);
  if (!connection) return;
  begin(start.language, "aiModelsListing");
  chat_.listModels(*connection, [this, language = start.language,
                                 apply = std::move(apply)](ModelsResult result) {
    if (result) {
      const std::string count = std::to_string(result->size());
      apply(std::move(*result));
      reporter_.setAiStatus(lookupMessage(language, "aiModelsListed", {{"count", count}}));
    } else {
      const std::string& message = result.error().message;
      reporter_.setAiStatus(message.empty() ? lookupMessage(language, "aiModelsNone") : message);
    }
    end();
  });
}

void AiProtocol::cancel() {
  if (!runningLanguage_) return;
  chat_.cancel();
  reporter_.setAiStatus(lookupMessage(*runningLanguage_, "aiCancelled"));
  end();
}

}  // namespace tessellon
