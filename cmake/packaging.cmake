# `cpack` in a build folder makes the Debian package from the install rules. Its dependencies are
# read from the binaries by dpkg-shlibdeps, so they follow whatever the build links.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "tessellon")
set(CPACK_PACKAGE_VENDOR "Palandrix")
set(CPACK_PACKAGE_CONTACT "Palandrix")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Tasks, notes and a calendar, with an AI assistant")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Tasks, notes and a calendar, with an AI assistant\n\
A workspace for one person's work: tasks with priorities, states, tags and due dates, notes,\n\
and a month calendar. An optional assistant uses the user's own OpenAI or DeepSeek key.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Not linked, but wanted: API keys live in a Secret Service, Chinese text needs its fonts.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gnome-keyring, fonts-noto-cjk")
set(CPACK_PACKAGE_DIRECTORY "${PROJECT_BINARY_DIR}/package")
include(CPack)
