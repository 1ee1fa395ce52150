# The application shell (app): the platform device, the platform layer and main loop, the
# intro video and the Flash player's hooks. main.cpp is the game's executable, not the library.
# Its folders: state/ (the game state and its parts), glue/ (the script glue), links/ (what ties
# the game to the screens and the battle).
find_package(SDL2 REQUIRED)

set(KV_APP_FOLDERS app app/state app/glue app/links)
set(kv_app_srcs "")
foreach(folder ${KV_APP_FOLDERS})
  file(GLOB folder_srcs CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${folder}/*.cpp")
  list(APPEND kv_app_srcs ${folder_srcs})
endforeach()
list(REMOVE_ITEM kv_app_srcs "${CMAKE_SOURCE_DIR}/app/main.cpp")
add_library(app STATIC ${kv_app_srcs})
target_include_directories(app PUBLIC "${CMAKE_SOURCE_DIR}")
target_link_libraries(app PUBLIC core core_io platform video_driver video_material batch scene gui
  collada_resource collada_animation particles swfrt_base swfrt_render menus game_world game_data game_rpg game_battle game_fighter auvra_game PNG::PNG SDL2::SDL2 Threads::Threads)
target_link_libraries(kestrelvow PRIVATE app)

kv_tests(app)
if(TARGET app_tests)
  # The window test starts the game itself.
  add_dependencies(app_tests kestrelvow)
  target_compile_definitions(app_tests PRIVATE KV_GAME_EXECUTABLE="$<TARGET_FILE:kestrelvow>")
endif()
if(KV_TESTS)
  # A program linked as the game is, so that the test sees the Flash player's hooks that the
  # game's own link line and start-up put in force.
  add_executable(flash_hooks_probe "${CMAKE_SOURCE_DIR}/tests/app/probe/FlashHooksProbe.cpp")
  target_link_libraries(flash_hooks_probe PRIVATE
    "-Wl,--whole-archive" "$<TARGET_FILE:video_material>" "-Wl,--no-whole-archive" kv_all app)
  add_dependencies(flash_hooks_probe video_material)
  if(TARGET app_tests)
    add_dependencies(app_tests flash_hooks_probe)
  endif()
  add_test(NAME FlashHooks.TheGamesLinkLineOpensPlayerFilesThroughTheApplicationsHooks
    COMMAND flash_hooks_probe WORKING_DIRECTORY "${CMAKE_BINARY_DIR}")
endif()
# The SDL platform clears and reads the screen itself.
find_library(KV_APP_GLES2_LIBRARY GLESv2 REQUIRED)
target_link_libraries(platform PUBLIC SDL2::SDL2 ${KV_APP_GLES2_LIBRARY})
