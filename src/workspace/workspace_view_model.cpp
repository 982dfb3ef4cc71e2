#include "workspace/workspace_view_model.hpp"

#include "assistant/providers.hpp"
#include "localisation/language_values.hpp"
#include "platform/clock.hpp"
#include "records/iso_date.hpp"
#include "records/trim.hpp"
#include "platform/ui_effects.hpp"

namespace tessellon {

WorkspaceViewModel::WorkspaceViewModel(WorkspacePorts ports)
    : ports_(ports),
      workspaceStorage_(ports.store, ports.clock, ports.random),
      settingsStorage_(ports.store, ports.credentials, ports.clock) {
  LoadedWorkspace workspace = workspaceStorage_.load();
  data_ = std::move(workspace.data);
  workspaceUnreadable_ = workspace.unreadable;
  LoadedSettings settings = settingsStorage_.load();
  settings_ = std::move(settings.settings);
  settingsUnreadable_ = settings.unreadable;
  apiKeyInput_ = storedKey(settings_.aiProvider);
}

void WorkspaceViewModel::start() {
  publishDocument();
  if (!workspaceUnreadable_ && !workspaceStorage_.save(data_)) reportSaveFailure();
  if (!settingsUnreadable_) saveSettings();
}

void WorkspaceViewModel::publishDocument() {
  ports_.effects.setDocument(std::string(documentLanguage(settings_.language)), tt("appTitle"));
}

std::string WorkspaceViewModel::tt(std::string_view key, const MessageParams& params) const {
  return lookupMessage(settings_.language, key, params);
}

OverviewStats WorkspaceViewModel::stats() const {
  return computeOverviewStats(data_, isoTimestamp(ports_.clock.nowMs()).substr(0, 10));
}

void WorkspaceViewModel::toggleLanguage() {
  settings_.language = settings_.language == "en" ? "zh" : "en";
  changed(field::language);
  publishDocument();
  saveSettings();
}

void WorkspaceViewModel::setView(ViewId view) {
  if (view_ == view) return;
  view_ = view;
  changed(field::view);
}

std::vector<SelectOption> WorkspaceViewModel::providerOptions() const {
  std::vector<SelectOption> options;
  for (const Provider& provider : providers()) {
    options.push_back({std::string(provider.id), tt(provider.labelKey)});
  }
  return options;
}

std::string WorkspaceViewModel::currentProviderLabel() const {
  for (SelectOption& option : providerOptions()) {
    if (option.value == settings_.aiProvider) return std::move(option.label);
  }
  return settings_.aiProvider;
}

std::string WorkspaceViewModel::aiOutput() const {
  return aiOutput_ ? *aiOutput_ : tt("noAiOutput");
}

void WorkspaceViewModel::setCurrentProvider(std::string provider) {
  settings_.aiProvider = std::move(provider);
  changed(field::aiProvider);
  showStoredKey();
  setAiStatus(tt("providerSwitched", {{"provider", tt(providerLabelKey(settings_.aiProvider))}}));
  saveSettings();
}

void WorkspaceViewModel::setApiKeyInput(std::string text) {
  if (apiKeyInput_ == text) return;
  apiKeyInput_ = std::move(text);
  changed(field::apiKeyInput);
}

void WorkspaceViewModel::saveCurrentApiKey() {
  std::string key = trimText(apiKeyInput_);
  if (key.empty()) {
    ports_.effects.alert(tt("requiredApiKey"));
    return;
  }
  storedKey(settings_.aiProvider) = std::move(key);
  showStoredKey();
  // A key the store refused is kept for this run, but is not reported as saved.
  if (saveSettings()) setAiStatus(tt("apiKeySaved", {{"provider", currentProviderLabel()}}));
}

void WorkspaceViewModel::setAiPrompt(std::string text) {
  if (aiPrompt_ == text) return;
  aiPrompt_ = std::move(text);
  changed(field::aiPrompt);
}

std::string& WorkspaceViewModel::storedKey(std::string_view provider) {
  return provider == "deepseek" ? settings_.aiKeys.deepseek : settings_.aiKeys.openai;
}

// The key field follows the stored key of the current provider; unsaved typing is dropped.
void WorkspaceViewModel::showStoredKey() { setApiKeyInput(storedKey(settings_.aiProvider)); }

void WorkspaceViewModel::setAiStatus(std::string text) {
  aiStatus_ = std::move(text);
  changed(field::aiStatus);
}

bool WorkspaceViewModel::saveSettings() {
  if (settingsStorage_.save(settings_)) return true;
  reportSaveFailure();
  return false;
}

// The state stays in memory, so the user keeps working and a later save may still succeed.
void WorkspaceViewModel::reportSaveFailure() { setAiStatus(tt("storageWriteFailed")); }

FieldSet WorkspaceViewModel::takeChanges() {
  const FieldSet changes = changes_;
  changes_ = 0;
  return changes;
}

}  // namespace tessellon
