# The role-playing data (game/rpg) and the battle's data tables (game/battle), which build
# on the character database; party members are characters of the actors.
kv_library(game/rpg DEPS game_actors game_data game_world core core_io tinyxml)
kv_library(game/battle DEPS game_rpg game_data game_world core core_io)

kv_tests(game/rpg)
kv_tests(game/battle)
# The database's tests fill the battle's tables through their registered side; the party
# members' tests build their models with the application's engine and effects.
if(TARGET game_rpg_tests)
  target_link_libraries(game_rpg_tests PRIVATE game_battle app)
  add_dependencies(game_rpg_tests kv_content kvmodel)
endif()
# The battle tables' tests start the application object of the game data's fixture.
if(TARGET game_battle_tests)
  target_link_libraries(game_battle_tests PRIVATE app)
endif()
