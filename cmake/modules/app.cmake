# The application shell (app): the platform device, the platform layer and main loop, the
# intro video and the Flash player's hooks. main.cpp is the game's executable, not the library.
find_package(SDL2 REQUIRED)

file(GLOB kv_app_srcs CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/app/*.cpp")
list(REMOVE_ITEM kv_app_srcs "${CMAKE_SOURCE_DIR}/app/main.cpp")
add_library(app STATIC ${kv_app_srcs})
target_include_directories(app PUBLIC "${CMAKE_SOURCE_DIR}")
target_link_libraries(app PUBLIC core core_io platform video_driver video_material batch scene gui
  collada_resource collada_animation swfrt_base game_world game_data PNG::PNG SDL2::SDL2 Threads::Threads)
target_link_libraries(kestrelvow PRIVATE app)

kv_tests(app)
if(TARGET app_tests)
  # The window test starts the game itself.
  add_dependencies(app_tests kestrelvow)
  target_compile_definitions(app_tests PRIVATE KV_GAME_EXECUTABLE="$<TARGET_FILE:kestrelvow>")
endif()
# The SDL platform clears and reads the screen itself.
find_library(KV_APP_GLES2_LIBRARY GLESv2 REQUIRED)
target_link_libraries(platform PUBLIC SDL2::SDL2 ${KV_APP_GLES2_LIBRARY})
