#pragma once

#include <string_view>

namespace tessellon {

inline constexpr std::string_view kWorkspaceEntry = "tallyforge_state_v2";
inline constexpr std::string_view kSettingsEntry = "tallyforge_mvvm_settings_v1";
// Read for migration only, never written.
inline constexpr std::string_view kLegacyTasksEntry = "tasks";
inline constexpr std::string_view kLegacyNotesEntry = "notes";
// Read, then deleted once its key is in the credential store.
inline constexpr std::string_view kLegacyKeyEntry = "tallyforge_openai_api_key";

}  // namespace tessellon
