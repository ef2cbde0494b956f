# What each of CPack's generators takes: the installer the program alone, the portable zip the
# program with the demo to try it on.
if(CPACK_GENERATOR STREQUAL "NSIS")
  set(CPACK_INSTALL_CMAKE_PROJECTS "${CPACK_PAKVISTA_BUILD_DIR};Pakvista;Program;/")
  set(CPACK_PACKAGE_FILE_NAME "pakvista-${CPACK_PACKAGE_VERSION}-setup")
else()
  set(CPACK_PACKAGE_FILE_NAME "pakvista-${CPACK_PACKAGE_VERSION}-windows")
endif()
