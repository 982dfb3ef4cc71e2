#include "workspace/workspace_view_model.hpp"

#include "localisation/language_values.hpp"
#include "platform/clock.hpp"
#include "records/iso_date.hpp"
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

void WorkspaceViewModel::saveSettings() {
  if (!settingsStorage_.save(settings_)) reportSaveFailure();
}

// The state stays in memory, so the user keeps working and a later save may still succeed.
void WorkspaceViewModel::reportSaveFailure() {
  aiStatus_ = tt("storageWriteFailed");
  changed(field::aiStatus);
}

FieldSet WorkspaceViewModel::takeChanges() {
  const FieldSet changes = changes_;
  changes_ = 0;
  return changes;
}

}  // namespace tessellon
