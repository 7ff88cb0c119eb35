# The browser build's outside libraries: Bullet and SQLite compiled from Debian's source
# packages (fetched once into the build folder, so later builds reuse the built libraries),
# header-only ones from the host's packages. Each stands under the name the modules link.
set(SR_WEB_DEPS "${CMAKE_BINARY_DIR}/_deps")
execute_process(COMMAND "${CMAKE_SOURCE_DIR}/cmake/web/fetch-sources" "${SR_WEB_DEPS}"
  RESULT_VARIABLE _fetch_rc)
if(NOT _fetch_rc EQUAL 0)
  message(FATAL_ERROR "The browser build's library sources could not be fetched")
endif()

# The game catches the exceptions of its JSON and format libraries (a bad file is refused,
# never a crash), so the page is built with exception support.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# Its C++ library has coroutines only as <experimental/coroutine> (coroutine_compat.h).
add_compile_options(-Wno-deprecated-experimental-coroutine)

# Third-party code: optimised even in debug builds, and its warnings are not ours.
set(_dep_flags -O2 -w)

add_library(sr_web_bullet STATIC
  "${SR_WEB_DEPS}/bullet/src/btLinearMathAll.cpp"
  "${SR_WEB_DEPS}/bullet/src/btBulletCollisionAll.cpp"
  "${SR_WEB_DEPS}/bullet/src/btBulletDynamicsAll.cpp")
target_include_directories(sr_web_bullet SYSTEM PUBLIC "${SR_WEB_DEPS}/bullet/src")
target_compile_options(sr_web_bullet PRIVATE ${_dep_flags})
add_library(PkgConfig::BULLET ALIAS sr_web_bullet)

add_library(sr_web_sqlite STATIC "${SR_WEB_DEPS}/sqlite/sqlite3.c")
target_include_directories(sr_web_sqlite SYSTEM PUBLIC "${SR_WEB_DEPS}/sqlite")
# One thread, no extensions to load; the unix file layer works on the page's file system.
target_compile_definitions(sr_web_sqlite PRIVATE SQLITE_THREADSAFE=0 SQLITE_OMIT_LOAD_EXTENSION
  SQLITE_DEFAULT_MEMSTATUS=0 SQLITE_DQS=0)
target_compile_options(sr_web_sqlite PRIVATE ${_dep_flags})
add_library(SQLite::SQLite3 ALIAS sr_web_sqlite)

add_library(sr_web_headers INTERFACE)
target_include_directories(sr_web_headers SYSTEM INTERFACE "${SR_WEB_DEPS}/include"
  "${SR_WEB_DEPS}/include/stb")
add_library(nlohmann_json::nlohmann_json ALIAS sr_web_headers)
add_library(sr_web_stb STATIC "${CMAKE_CURRENT_LIST_DIR}/stb_impl.c")
target_link_libraries(sr_web_stb PUBLIC sr_web_headers)
target_compile_options(sr_web_stb PRIVATE ${_dep_flags})
add_library(PkgConfig::STB ALIAS sr_web_stb)
add_library(sr_web_fmt INTERFACE)
target_link_libraries(sr_web_fmt INTERFACE sr_web_headers)
target_compile_definitions(sr_web_fmt INTERFACE FMT_HEADER_ONLY=1)
add_library(fmt::fmt ALIAS sr_web_fmt)

# find_package() of these finds the targets above.
foreach(_pkg nlohmann_json fmt)
  file(WRITE "${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/${_pkg}-config.cmake"
    "# The browser build's own ${_pkg} (cmake/web/WebDeps.cmake)\n")
endforeach()
