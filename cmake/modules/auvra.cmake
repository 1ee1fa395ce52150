# The audio library (auvra): its own code beside the engine, writing its mix to the
# platform's PCM service.
find_package(SDL2 REQUIRED)
# The PCM sinks of platform/ play through an SDL audio device.
target_link_libraries(platform PUBLIC SDL2::SDL2)

kv_library(auvra DEPS platform Threads::Threads)

kv_tests(auvra)
