# Tests of the network, cryptography and secret-store parts: a server on
# 127.0.0.1 and the private keyring session.
set(platform_dir ${CMAKE_CURRENT_LIST_DIR})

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
  drovanel_tests(${platform_dir}/tests/net drovanel_platform_linux drovanel_platform_fake
    drovanel_platform_net_testing)
  target_link_libraries(platform_tests_net_LibsecretStore_test PRIVATE PkgConfig::LIBSECRET)
  drovanel_keyring_tests(platform_tests_net_LibsecretStore_test)
endif()
