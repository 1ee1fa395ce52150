# The game's data and scripting (game/data) and its world and levels (game/world).
find_package(LibLZMA REQUIRED)

# The world's helpers switch material techniques; the data readers take file names
# through the world's common helpers.
kv_library(game/world DEPS core core_io video_material)
kv_library(game/data  DEPS game_world core core_io lua51 LibLZMA::LibLZMA tinyxml)

# kvprep compresses script packs.
target_link_libraries(kvprep PRIVATE LibLZMA::LibLZMA)

kv_tests(game/data)
kv_tests(game/world)
