#pragma once

namespace tessellon {

class Clock;
class Random;
class KeyValueStore;
class CredentialStore;
class LocaleServices;
class HttpClient;
class Downloads;
class FileManager;
class SnapshotFolder;
class Scheduler;
struct ProviderEndpoints;
class LinuxPorts;

// What the workspace needs from outside the process. Every reference outlives the view-model.
struct OutsidePorts {
  KeyValueStore& store;
  CredentialStore& credentials;
  const Clock& clock;
  Random& random;
  Scheduler& scheduler;
  const LocaleServices& locale;
  HttpClient& http;
  Downloads& downloads;
  const ProviderEndpoints& endpoints;
  FileManager& fileManager;
  SnapshotFolder& snapshots;
};

// The real adapters, as the desktop program and tessellon-web hand them on.
OutsidePorts outsidePorts(LinuxPorts& ports, const ProviderEndpoints& endpoints);

}  // namespace tessellon
