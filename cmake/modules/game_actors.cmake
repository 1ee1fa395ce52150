# The game's actors (game/actors): animated objects with cross-fades, the cameras, effects and
# their pool.
kv_library(game/actors DEPS game_world game_data core core_io video_material scene collada_resource collada_animation particles)

kv_tests(game/actors)
# The actor tests enter their objects into the application's object index and draw their
# models with the built-in effects.
if(TARGET game_actors_tests)
  target_link_libraries(game_actors_tests PRIVATE app)
  add_dependencies(game_actors_tests kv_content kvmodel)
endif()
