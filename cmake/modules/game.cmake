# The game's data and scripting (game/data) and its world and levels (game/world).
find_package(LibLZMA REQUIRED)

# The data readers come first: the world's helpers take file names through them and switch
# material techniques.
kv_library(game/data  DEPS core core_io lua51 LibLZMA::LibLZMA tinyxml)
kv_library(game/world DEPS game_data core core_io video_material scene collada_resource collada_animation)

# kvprep compresses script packs.
target_link_libraries(kvprep PRIVATE LibLZMA::LibLZMA)

kv_tests(game/data)
kv_tests(game/world)
# The tests enter their objects into the application's object index.
foreach(kv_game_tests game_data_tests game_world_tests)
  if(TARGET ${kv_game_tests})
    target_link_libraries(${kv_game_tests} PRIVATE app)
  endif()
endforeach()
# The level tests draw their rooms with the built-in effects.
if(TARGET game_world_tests)
  add_dependencies(game_world_tests kv_content)
endif()
