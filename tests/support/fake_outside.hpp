/*
 * Bundles one fake for each port except the locale, which the caller passes in, so that a test can
 * build the program on it and then inspect or steer the same objects.
 */
#pragma once

#include "assistant/providers.hpp"
#include "support/fake_credential_store.hpp"
#include "support/fixed_clock.hpp"
#include "support/manual_scheduler.hpp"
#include "support/memory_downloads.hpp"
#include "support/memory_key_value_store.hpp"
#include "support/memory_snapshot_folder.hpp"
#include "support/recording_file_manager.hpp"
#include "support/scripted_http_client.hpp"
#include "workspace/outside_ports.hpp"

namespace tessellon::testing {

// Everything outside the process, faked, for one run of the program.
struct FakeOutside {
  MemoryKeyValueStore store;
  FakeCredentialStore credentials;
  FixedClock clock{1'765'627'629'000};
  FixedRandom random{0.5};
  ManualScheduler scheduler;
  ScriptedHttpClient http;
  MemoryDownloads downloads;
  RecordingFileManager fileManager;
  MemorySnapshotFolder snapshots;
  const ProviderEndpoints endpoints{};

  // The order must match the members of OutsidePorts. Calling this again on the same object models
  // a restart, since the store and the other fakes keep their contents.
  OutsidePorts ports(const LocaleServices& locale) {
    return {store, credentials, clock, random, scheduler, locale, http, downloads, endpoints, fileManager,
            snapshots};
  }
};

}  // namespace tessellon::testing
