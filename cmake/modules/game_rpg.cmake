# The role-playing data (game/rpg) and the battle's data tables (game/battle).
kv_library(game/battle DEPS game_data game_world core core_io)
kv_library(game/rpg DEPS game_battle game_data game_world core core_io tinyxml)

kv_tests(game/rpg)
kv_tests(game/battle)
