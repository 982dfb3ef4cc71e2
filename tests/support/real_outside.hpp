#pragma once

#include "assistant/providers.hpp"
#include "platform/glib_scheduler.hpp"
#include "platform/icu_locale_services.hpp"
#include "platform/memory_credential_store.hpp"
#include "platform/system_clock.hpp"
#include "support/memory_downloads.hpp"
#include "support/memory_snapshot_folder.hpp"
#include "support/recording_file_manager.hpp"
#include "support/scripted_http_client.hpp"
#include "workspace/outside_ports.hpp"

namespace tessellon::testing {

// The real clock, random source, main-loop scheduler and ICU around a store of the caller's, for
// programs that measure or crash the real thing; keys, downloads and AI stay in the process.
struct RealOutside {
  MemoryCredentialStore credentials;
  SystemClock clock;
  SystemRandom random;
  GlibScheduler scheduler;
  IcuLocaleServices locale;
  ScriptedHttpClient http;
  MemoryDownloads downloads;
  RecordingFileManager fileManager;
  MemorySnapshotFolder snapshots;
  const ProviderEndpoints endpoints{};

  OutsidePorts ports(KeyValueStore& store) {
    return {store, credentials, clock, random, scheduler, locale, http, downloads, endpoints, fileManager,
            snapshots};
  }
};

}  // namespace tessellon::testing
