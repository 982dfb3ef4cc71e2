// The current provider's base URL and model, and the cancel of a request under way.
#include "assistant/base_url.hpp"
#include "records/trim.hpp"
#include "workspace/workspace_view_model.hpp"

namespace tessellon {

bool WorkspaceViewModel::aiBaseUrlPlainHttpAway() const {
  return readBaseUrl(aiBaseUrl()).plainHttpAway;
}

std::string WorkspaceViewModel::aiModel() const {
  const std::string& chosen = settings_.aiModels.of(settings_.aiProvider);
  // An empty stored choice stands for the provider's own model, so the result is empty only when
  // the provider names none either.
  return chosen.empty() ? std::string(currentProvider().model) : chosen;
}

void WorkspaceViewModel::setAiBaseUrl(std::string text) {
  // A provider with a host of its own takes no base URL: the call ends here without a status
  // message.
  if (!currentProvider().host.empty()) return;
  const BaseUrlReading reading = readBaseUrl(text);
  // A refused address changes nothing: the stored URL and the listed models stay as they were.
  if (reading.problem != HttpUrlProblem::none) {
    return setAiStatus(baseUrlProblemKey(reading.problem));
  }
  settings_.aiBaseUrls.set(settings_.aiProvider, reading.normalised);
  // Another server lists other models.
  aiModelOptions_.clear();
  changed(field::aiConnection);
  saveSettings();
  setAiStatus(Message("aiBaseUrlSaved",
                      {providerArgument(settings_.aiProvider), {"url", reading.normalised}}));
}

void WorkspaceViewModel::setAiModel(std::string name) {
  // A blank name trims to empty and so clears the choice. aiModel() then falls back to the
  // provider's model, and the missing-model message appears only if that is empty too.
  settings_.aiModels.set(settings_.aiProvider, trimText(name));
  changed(field::aiConnection);
  saveSettings();
  const std::string model = aiModel();
  if (model.empty())
    return setAiStatus(Message("aiModelMissing", {providerArgument(settings_.aiProvider)}));
  setAiStatus(
      Message("aiModelChosen", {providerArgument(settings_.aiProvider), {"model", model}}));
}

void WorkspaceViewModel::refreshAiModels() {
  ai_.listModels(aiStart(),
                 [this, provider = settings_.aiProvider](std::vector<std::string> names) {
                   // The provider may have been switched while the list was fetched; its names
                   // would then be offered for the wrong one.
                   if (provider != settings_.aiProvider) return;
                   aiModelOptions_ = std::move(names);
                   changed(field::aiConnection);
                 });
}

void WorkspaceViewModel::cancelAi() { ai_.cancel(); }

}  // namespace tessellon
