#include "main/desktop_host.hpp"

int main(int argc, char** argv) {
  return tessellon::runDesktopHost(argc > 0 ? argv[0] : "tessellon");
}
