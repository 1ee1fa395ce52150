# The game's data and scripting (game/data) and its world and levels (game/world).
find_package(LibLZMA REQUIRED)

kv_library(game/data  DEPS core core_io lua51 LibLZMA::LibLZMA tinyxml)
kv_library(game/world DEPS core core_io)

kv_tests(game/data)
kv_tests(game/world)
