# What the content modules share: Debian's python3 for their scripts, and kv_content_part, which
# makes a target of a module's outputs that kv_content builds and that the app tests (which read
# the built files through the game's loaders) wait for.
include_guard(GLOBAL)

# Debian's own python3: the fixture and content scripts use only its standard library.
find_program(KV_SYSTEM_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT KV_SYSTEM_PYTHON)
  message(FATAL_ERROR "/usr/bin/python3 is missing: run tools/setup")
endif()

function(kv_content_part name)
  add_custom_target(${name} DEPENDS ${ARGN})
  add_dependencies(kv_content ${name})
  set_property(GLOBAL APPEND PROPERTY KV_CONTENT_PARTS ${name})
endfunction()

# The app tests are declared after the content modules.
function(kv_content_parts_for_later_targets)
  get_property(parts GLOBAL PROPERTY KV_CONTENT_PARTS)
  if(TARGET app_tests AND parts)
    add_dependencies(app_tests ${parts})
  endif()
endfunction()
cmake_language(DEFER CALL kv_content_parts_for_later_targets)
