# The demo's play paths: the game process on an Xvfb display, driven by xdotool through title,
# field, talk, battle, menu, save and load (tests/play/play_path.py), through the second area
# (world_path.py), the shop and the world map (shop_path.py), the party (party_path.py) and the
# mount and its race (race_path.py), all
# with the driver library driver.py, the game run with a fixed seed and a fixed step. Each skips
# (status 77) while a level is missing from the asset folder, and fails then under CI=true. The
# frame-time benchmark of the level and the battle links the game as kestrelvow does.
#
# Each path starts its own Xvfb server on a free display and runs alongside the other
# entries; its COST (seconds, a cold run's guess) makes ctest start it among the first, so
# that the longest entries do not end the run alone.
set(KV_PLAY_COST 600)
# kv_play_path(NAME SCRIPT OUT [ARGS...]): a play path run by SCRIPT with the game, the asset
# folder and its own folder OUT under the build tree.
function(kv_play_path name script out)
  add_test(NAME ${name}
    COMMAND ${KV_PLAY_PYTHON} "${CMAKE_SOURCE_DIR}/tests/play/${script}" ${ARGN}
      --game "$<TARGET_FILE:kestrelvow>" --assets "${KV_ASSET_DIR}" --out "${CMAKE_BINARY_DIR}/${out}")
  set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 1800 LABELS play COST ${KV_PLAY_COST})
endfunction()
if(KV_TESTS)
  find_program(KV_PLAY_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
  kv_play_path(Play.DemoPath play_path.py play)
  # The title, menu, save and load steps alone, without the field's walks and the battle.
  kv_play_path(Play.MenuSaveLoad play_path.py play_menu --without-field)
  # The second area: the link from the field to the ridge and its portal rooms.
  kv_play_path(Play.WorldPath world_path.py play_world)
  # The field's shop, shards and world map: Tobin's shop, a shard set, the world map's travel
  # to the ridge and back.
  kv_play_path(Play.ShopPath shop_path.py play_shop)
  # The party: Lysty joining, the party order, the battle of two against three with her steal,
  # call, hex and bond, then save and continue with the party of two.
  kv_play_path(Play.PartyPath party_path.py play_party)
  # The mount and its race: the whistle bought, refused in Tobin's yard and heard on the grass,
  # the ride, the OFF button, the meadow run through its five flags to its result, the best time
  # in a save.
  kv_play_path(Play.RacePath race_path.py play_race)
  # The driver's frame readers (buttons by their labels, the guide arrow, the field's probe)
  # against frames drawn by ImageMagick.
  add_test(NAME Play.DriverFrames COMMAND ${KV_PLAY_PYTHON} "${CMAKE_SOURCE_DIR}/tests/play/driver_test.py")
  set_tests_properties(Play.DriverFrames PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300 LABELS play)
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
