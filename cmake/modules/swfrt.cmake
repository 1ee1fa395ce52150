# The Flash player: its base library and movie loading (swfrt/base).
kv_library(swfrt/base DEPS ZLIB::ZLIB)

kv_tests(swfrt/base)
