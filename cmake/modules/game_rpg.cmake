# The role-playing data (game/rpg) and the battle's data tables (game/battle), which build
# on the character database.
kv_library(game/rpg DEPS game_data game_world core core_io tinyxml)
kv_library(game/battle DEPS game_rpg game_data game_world core core_io)

kv_tests(game/rpg)
kv_tests(game/battle)
# The database's tests fill the battle's tables through their registered side.
if(TARGET game_rpg_tests)
  target_link_libraries(game_rpg_tests PRIVATE game_battle)
endif()
