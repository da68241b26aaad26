# The browser build (Debian's emscripten) finds nothing of the host by itself, and its
# zlib port cannot be fetched here. The header-only libraries come from Debian's
# packages through a folder that holds only them: the host's /usr/include itself would
# put glibc's headers before emscripten's own.
set(RAILBOOK_WEB_INCLUDE ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${RAILBOOK_WEB_INCLUDE})
foreach(header_dir nlohmann stb)
  if(NOT EXISTS /usr/include/${header_dir})
    message(FATAL_ERROR "web build: /usr/include/${header_dir} is missing (scripts/web build installs it)")
  endif()
  file(CREATE_LINK /usr/include/${header_dir} ${RAILBOOK_WEB_INCLUDE}/${header_dir} SYMBOLIC)
endforeach()

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${RAILBOOK_WEB_INCLUDE})
