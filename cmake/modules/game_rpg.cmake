# The role-playing data (game/rpg) and the battle's data tables (game/battle), which build
# on the character database; party members are characters of the actors.
kv_library(game/rpg DEPS game_actors game_data game_world core core_io tinyxml)
kv_library(game/battle DEPS game_rpg game_actors game_data game_world core core_io tinyxml)
# The fighters (game/fighter): the battle manager runs them and they call it back, so the two
# folders link each other (KV_MUTUAL_FOLDERS).
kv_library(game/fighter DEPS game_battle game_rpg game_actors game_data game_world core core_io tinyxml)

# Developer builds carry the battle's skill cheat.
if(KV_DEVELOPER_BUILD)
  target_compile_definitions(game_battle PUBLIC KV_DEVELOPER_BUILD)
endif()

kv_tests(game/rpg)
kv_tests(game/battle)
kv_tests(game/fighter)
# The database's tests fill the battle's tables through their registered side; the party
# members' tests build their models with the application's engine and effects.
if(TARGET game_rpg_tests)
  target_link_libraries(game_rpg_tests PRIVATE game_battle app)
  add_dependencies(game_rpg_tests kv_content kvmodel)
endif()
# The battle's and the fighters' tests start the application object of the game data's
# fixture, build their fighters' models with kvmodel and run the battle scripts of the tests.
foreach(kv_battle_tests game_battle_tests game_fighter_tests)
  if(TARGET ${kv_battle_tests})
    target_link_libraries(${kv_battle_tests} PRIVATE game_fighter app)
    add_dependencies(${kv_battle_tests} kv_content kvmodel)
  endif()
endforeach()
