# The menu framework and the game's screens (menus): the Flash movie host, the menu manager,
# the options and every screen.
kv_library(menus DEPS swfrt_render swfrt_player swfrt_base auvra_game game_fighter game_battle game_rpg game_actors platform
  game_world game_data video_driver video_texture core core_io)

# Developer builds carry the tap codes and the cheat menu; release and test builds leave them out.
if(KV_DEVELOPER_BUILD)
  # Public: the menu manager's layout depends on it.
  target_compile_definitions(menus PUBLIC KV_DEVELOPER_BUILD)
endif()

kv_tests(menus)
# The screen tests write their movies with the SWF writer and draw with the compiled Flash
# effects and the game's fonts.
if(TARGET menus_tests)
  target_link_libraries(menus_tests PRIVATE app)
  add_dependencies(menus_tests swfwrite kv_content kv_fonts)
  target_compile_definitions(menus_tests PRIVATE KV_ASSET_DIR="${KV_ASSET_DIR}")
endif()
# The game shows its screens from the compiled movies: the window tests run it.
if(TARGET app_tests)
  add_dependencies(app_tests swfwrite kv_content kv_fonts)
  target_compile_definitions(app_tests PRIVATE KV_ASSET_DIR="${KV_ASSET_DIR}")
endif()

# The menu frame benchmark loads every screen's movie; benchmarks are declared after the modules.
function(kv_menus_for_later_targets)
  if(TARGET bench_MenuFrame)
    add_dependencies(bench_MenuFrame kv_content kv_fonts)
    # It opens files and fonts through the game's Flash hooks.
    target_link_libraries(bench_MenuFrame PRIVATE app)
    target_compile_definitions(bench_MenuFrame PRIVATE KV_ASSET_DIR="${KV_ASSET_DIR}")
  endif()
endfunction()
cmake_language(DEFER CALL kv_menus_for_later_targets)

# The title menu and the options screen in a real window under Xvfb: a program started as the
# game is, driven by a script that clicks through the screens with xdotool.
if(KV_TESTS)
  add_executable(title_options_probe "${CMAKE_SOURCE_DIR}/tests/menus/probe/TitleOptionsProbe.cpp")
  target_link_libraries(title_options_probe PRIVATE
    "-Wl,--whole-archive" "$<TARGET_FILE:video_material>" "-Wl,--no-whole-archive" kv_all app)
  add_dependencies(title_options_probe video_material kv_content kv_fonts)
  if(TARGET menus_tests)
    add_dependencies(menus_tests title_options_probe)
  endif()
  add_test(NAME TitleOptions.TheOptionsButtonOpensTheOptionsWhoseLanguageIsSavedAndReadBack
    COMMAND /usr/bin/python3 "${CMAKE_SOURCE_DIR}/tests/menus/title_options_test.py"
      "$<TARGET_FILE:title_options_probe>" "${KV_ASSET_DIR}" "${CMAKE_BINARY_DIR}/title_options_run"
      "${CMAKE_BINARY_DIR}/run/data"
    WORKING_DIRECTORY "${CMAKE_BINARY_DIR}")
  set_tests_properties(TitleOptions.TheOptionsButtonOpensTheOptionsWhoseLanguageIsSavedAndReadBack PROPERTIES
    ENVIRONMENT "MESA_SHADER_CACHE_DISABLE=true" TIMEOUT 600)
endif()
