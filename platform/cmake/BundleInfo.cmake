# drovanel_bundle_info(<program> IDENTIFIER <id> [STRINGS <key> <value>...]
#                      [NO_INSTALL])
# writes <program>.json into the build tree's share/drovanel at every build
# and (unless NO_INSTALL) installs it into share/drovanel: the identifier, the project version
# as "shortVersion", a build stamp that is new with every build as
# "version", and the given strings.
set(DROVANEL_BUNDLE_INFO_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/WriteBundleInfo.cmake)
set(DROVANEL_BUILD_SHARE_DIR ${PROJECT_BINARY_DIR}/share/drovanel)

function(drovanel_json_string out text)
  if(text MATCHES "[\"\\\\]")
    message(FATAL_ERROR "drovanel_bundle_info: \"${text}\" needs escaping")
  endif()
  set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()

function(drovanel_bundle_info program)
  cmake_parse_arguments(PARSE_ARGV 1 arg "NO_INSTALL" "IDENTIFIER" "STRINGS")
  list(LENGTH arg_STRINGS n)
  math(EXPR odd "${n} % 2")
  if(NOT arg_IDENTIFIER OR odd)
    message(FATAL_ERROR "drovanel_bundle_info(${program}): IDENTIFIER and key-value STRINGS")
  endif()
  set(pairs identifier ${arg_IDENTIFIER} shortVersion ${PROJECT_VERSION} ${arg_STRINGS})
  set(text "{\n  \"version\": \"%BUILD%\"")
  while(pairs)
    list(POP_FRONT pairs key value)
    drovanel_json_string(k "${key}")
    drovanel_json_string(v "${value}")
    string(APPEND text ",\n  ${k}: ${v}")
  endwhile()
  string(APPEND text "\n}\n")
  set(template ${CMAKE_CURRENT_BINARY_DIR}/${program}.json.in)
  file(WRITE ${template} "${text}")
  set(out ${DROVANEL_BUILD_SHARE_DIR}/${program}.json)
  add_custom_target(${program}_bundle_info ALL
    COMMAND ${CMAKE_COMMAND} -DTEMPLATE=${template} -DOUT=${out} -P ${DROVANEL_BUNDLE_INFO_SCRIPT}
    BYPRODUCTS ${out}
    COMMENT "Stamping ${program}.json"
    VERBATIM)
  if(NOT arg_NO_INSTALL)
    install(FILES ${out} DESTINATION ${CMAKE_INSTALL_DATADIR}/drovanel)
  endif()
endfunction()
