#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "localisation/message_catalogue.hpp"
#include "records/settings_storage.hpp"
#include "records/workspace_storage.hpp"
#include "workspace/fields.hpp"
#include "workspace/overview_stats.hpp"
#include "workspace/select_option.hpp"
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
  OverviewStats stats() const;
  std::string tt(std::string_view key, const MessageParams& params = {}) const;

  // The assistant.
  const std::string& aiProvider() const { return settings_.aiProvider; }
  std::vector<SelectOption> providerOptions() const;
  std::string currentProviderLabel() const;
  const std::string& apiKeyInput() const { return apiKeyInput_; }
  const std::string& aiPrompt() const { return aiPrompt_; }
  const std::string& aiStatus() const { return aiStatus_; }
  // The last AI result, or the no-output text in the current language before the first one.
  std::string aiOutput() const;
  bool aiBusy() const { return aiBusy_; }

  void toggleLanguage();
  void setView(ViewId view);
  void setCurrentProvider(std::string provider);
  void setApiKeyInput(std::string text);
  void saveCurrentApiKey();
  void setAiPrompt(std::string text);

  // The fields changed since the last call.
  FieldSet takeChanges();

 private:
  bool saveSettings();
  void reportSaveFailure();
  void setAiStatus(std::string text);
  void showStoredKey();
  std::string& storedKey(std::string_view provider);
  void changed(FieldSet fields) { changes_ |= fields; }

  WorkspacePorts ports_;
  WorkspaceStorage workspaceStorage_;
  SettingsStorage settingsStorage_;
  WorkspaceData data_;
  Settings settings_;
  bool workspaceUnreadable_ = false;
  bool settingsUnreadable_ = false;
  ViewId view_ = ViewId::tasks;
  std::string apiKeyInput_;
  std::string aiPrompt_;
  std::string aiStatus_;
  std::optional<std::string> aiOutput_;
  bool aiBusy_ = false;
  FieldSet changes_ = 0;
};

}  // namespace tessellon
