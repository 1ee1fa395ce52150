# The demo's play paths: the game process on an Xvfb display, driven by xdotool through title,
# field, talk, battle, menu, save and load (tests/play/play_path.py), and through the second
# area (tests/play/world_path.py). It skips (status 77)
# while the demo's level is missing from the asset folder, and fails then under CI=true. The
# frame-time benchmark of the level and the battle links the game as kestrelvow does.
#
# Each path starts its own Xvfb server on a free display and runs alongside the other
# entries; its COST (seconds, a cold run's guess) makes ctest start it among the first, so
# that the longest entries do not end the run alone.
set(KV_PLAY_COST 600)
if(KV_TESTS)
  find_program(KV_PLAY_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
  add_test(NAME Play.DemoPath
    COMMAND ${KV_PLAY_PYTHON} "${CMAKE_SOURCE_DIR}/tests/play/play_path.py"
      --game "$<TARGET_FILE:kestrelvow>" --assets "${KV_ASSET_DIR}" --out "${CMAKE_BINARY_DIR}/play")
  set_tests_properties(Play.DemoPath PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 1800 LABELS play COST ${KV_PLAY_COST})
  # The title, menu, save and load steps alone, without the field's walks and the battle.
  add_test(NAME Play.MenuSaveLoad
    COMMAND ${KV_PLAY_PYTHON} "${CMAKE_SOURCE_DIR}/tests/play/play_path.py" --without-field
      --game "$<TARGET_FILE:kestrelvow>" --assets "${KV_ASSET_DIR}" --out "${CMAKE_BINARY_DIR}/play_menu")
  set_tests_properties(Play.MenuSaveLoad PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 1800 LABELS play COST ${KV_PLAY_COST})
  # The second area: the link from the field to the ridge, its portal rooms, the gate and its
  # lever, the satchel's chest, the quest log, the chapter's end and a save continued there
  # (tests/play/world_path.py, with the helpers of play_path.py).
  add_test(NAME Play.WorldPath
    COMMAND ${KV_PLAY_PYTHON} "${CMAKE_SOURCE_DIR}/tests/play/world_path.py"
      --game "$<TARGET_FILE:kestrelvow>" --assets "${KV_ASSET_DIR}" --out "${CMAKE_BINARY_DIR}/play_world")
  set_tests_properties(Play.WorldPath PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 1800 LABELS play COST ${KV_PLAY_COST})
endif()
# Benchmarks are declared after the modules.
function(kv_play_for_later_targets)
  if(TARGET bench_GameFrame)
    add_dependencies(bench_GameFrame kv_content kv_fonts video_material)
    target_link_libraries(bench_GameFrame PRIVATE
      "-Wl,--whole-archive" "$<TARGET_FILE:video_material>" "-Wl,--no-whole-archive" app)
    target_compile_definitions(bench_GameFrame PRIVATE KV_ASSET_DIR="${KV_ASSET_DIR}")
  endif()
endfunction()
cmake_language(DEFER CALL kv_play_for_later_targets)
