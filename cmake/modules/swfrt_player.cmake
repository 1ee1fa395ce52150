# The Flash player's ActionScript data model: values, objects, environments, the built-in
# method tables, the global object and the Stage (swfrt/player).
kv_library(swfrt/player DEPS swfrt_base)

kv_tests(swfrt/player)
