# The Flash player: its base library and movie loading (swfrt/base).
kv_library(swfrt/base DEPS ZLIB::ZLIB)

kv_tests(swfrt/base)

# The SWF writer's own tests (it is a tool, so they link no library of its own).
kv_tests(tools/swfwrite)
