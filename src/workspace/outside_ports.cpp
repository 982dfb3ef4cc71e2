/*
 * Gathers the Linux adapters and the endpoints into one struct, filled by position: the calls must
 * follow the field order of OutsidePorts.
 */
#include "workspace/outside_ports.hpp"

#include "platform/linux_ports.hpp"

namespace tessellon {

OutsidePorts outsidePorts(LinuxPorts& ports, const ProviderEndpoints& endpoints) {
  return {ports.store(),     ports.credentials(), ports.clock(),       ports.random(),
          ports.scheduler(), ports.locale(),      ports.http(),        ports.downloads(),
          endpoints,         ports.fileManager(), ports.snapshots()};
}

}  // namespace tessellon
