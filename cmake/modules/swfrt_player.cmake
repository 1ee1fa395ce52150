# The Flash player's runtime: the player, the root and movie clips, values, objects, environments,
# the built-in method tables, the global object and the Stage, the AVM1 action machine, functions
# and arrays (swfrt/player).
kv_library(swfrt/player DEPS swfrt_base)

kv_tests(swfrt/player)

# The action tests assemble their byte code with the SWF writer.
if(TARGET swfrt_player_tests AND TARGET swfwrite)
  add_dependencies(swfrt_player_tests swfwrite)
endif()
