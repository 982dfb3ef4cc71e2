#pragma once

#include <string>
#include <string_view>

#include "localisation/message_catalogue.hpp"
#include "records/settings_storage.hpp"
#include "records/workspace_storage.hpp"
#include "workspace/fields.hpp"
#include "workspace/overview_stats.hpp"
#include "workspace/view_id.hpp"

namespace tessellon {

class Clock;
class Random;
class Scheduler;
class KeyValueStore;
class CredentialStore;
class LocaleServices;
class UiEffects;

struct WorkspacePorts {
  KeyValueStore& store;
  CredentialStore& credentials;
  const Clock& clock;
  Random& random;
  Scheduler& scheduler;
  const LocaleServices& locale;
  UiEffects& effects;
};

// All state of the running workspace and every command the views invoke. Knows nothing of how it
// is drawn; a view reads its fields and is redrawn when one of them changed (takeChanges).
class WorkspaceViewModel {
 public:
  // Loads the workspace, then the settings.
  explicit WorkspaceViewModel(WorkspacePorts ports);

  // Once, right after the first drawing: sets the document's language and title and stores both
  // entries in their loaded form (an unreadable entry is left for the first change to replace).
  void start();
  // Sets the document's language and title for the current language.
  void publishDocument();

  const std::string& language() const { return settings_.language; }
  ViewId view() const { return view_; }
  const WorkspaceData& data() const { return data_; }
  const std::string& aiStatus() const { return aiStatus_; }
  OverviewStats stats() const;
  std::string tt(std::string_view key, const MessageParams& params = {}) const;

  void toggleLanguage();
  void setView(ViewId view);

  // The fields changed since the last call.
  FieldSet takeChanges();

 private:
  void saveSettings();
  void reportSaveFailure();
  void changed(FieldSet fields) { changes_ |= fields; }

  WorkspacePorts ports_;
  WorkspaceStorage workspaceStorage_;
  SettingsStorage settingsStorage_;
  WorkspaceData data_;
  Settings settings_;
  bool workspaceUnreadable_ = false;
  bool settingsUnreadable_ = false;
  ViewId view_ = ViewId::tasks;
  std::string aiStatus_;
  FieldSet changes_ = 0;
};

}  // namespace tessellon
