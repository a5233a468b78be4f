# Network, cryptography and secrets: interfaces with the libsodium digest
# and random source (drovanel_platform_net), the libcurl and libsecret
# backends (drovanel_platform_net_linux) and the fakes for tests
# (drovanel_platform_net_fake).
find_package(PkgConfig REQUIRED)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl>=7.85)
pkg_check_modules(LIBSECRET REQUIRED IMPORTED_TARGET libsecret-1)

set(platform_dir ${CMAKE_CURRENT_LIST_DIR})

add_library(drovanel_platform_net STATIC ${platform_dir}/Crypto.cpp)
drovanel_target(drovanel_platform_net)
target_include_directories(drovanel_platform_net PUBLIC ${platform_dir})
target_link_libraries(drovanel_platform_net PRIVATE PkgConfig::SODIUM)

add_library(drovanel_platform_net_linux STATIC
  ${platform_dir}/linux/CurlHttp.cpp
  ${platform_dir}/linux/LibsecretStore.cpp)
drovanel_target(drovanel_platform_net_linux)
target_link_libraries(drovanel_platform_net_linux
  PUBLIC drovanel_platform_net PRIVATE PkgConfig::CURL PkgConfig::LIBSECRET Threads::Threads)

add_library(drovanel_platform_net_fake STATIC ${platform_dir}/fake/FakeHttp.cpp)
drovanel_target(drovanel_platform_net_fake)
target_link_libraries(drovanel_platform_net_fake PUBLIC drovanel_platform_net)

# drovanel_keyring_tests(<test target>): runs the target once inside a
# private session with gnome-keyring and once on a bus without a Secret
# Service; outside these runs its keyring tests skip.
set(DROVANEL_KEYRING_SUPPORT ${platform_dir}/tests/support CACHE INTERNAL "")
function(drovanel_keyring_tests tgt)
  foreach(mode keyring none)
    add_test(NAME ${tgt}_${mode}
      COMMAND ${DROVANEL_KEYRING_SUPPORT}/keyring-session.sh ${mode} $<TARGET_FILE:${tgt}>)
    set_tests_properties(${tgt}_${mode} PROPERTIES
      ENVIRONMENT "LSAN_OPTIONS=suppressions=${DROVANEL_KEYRING_SUPPORT}/lsan-glib.supp")
  endforeach()
endfunction()

if(DROVANEL_TESTS)
  pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
  # What tests of the network parts share: a server on 127.0.0.1.
  add_library(drovanel_platform_net_testing INTERFACE)
  target_include_directories(drovanel_platform_net_testing INTERFACE ${platform_dir}/tests/support)
  target_link_libraries(drovanel_platform_net_testing INTERFACE PkgConfig::HTTPLIB Threads::Threads)
  drovanel_tests(${platform_dir}/tests/net drovanel_platform_net_linux drovanel_platform_net_fake
    drovanel_platform_net_testing)
  target_link_libraries(platform_tests_net_LibsecretStore_test PRIVATE PkgConfig::LIBSECRET)
  drovanel_keyring_tests(platform_tests_net_LibsecretStore_test)
endif()
