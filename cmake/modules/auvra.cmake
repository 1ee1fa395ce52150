# The audio library (auvra): its own code beside the engine, writing its mix to the
# platform's PCM service.
find_package(SDL2 REQUIRED)
# The PCM sinks of platform/ play through an SDL audio device.
target_link_libraries(platform PUBLIC SDL2::SDL2)

kv_library(auvra DEPS platform Threads::Threads)

kv_tests(auvra)

# Ogg Vorbis decoding through Debian's stb_vorbis (libstb-dev), linked, not copied.
find_path(STB_INCLUDE_DIR stb_vorbis.h PATH_SUFFIXES stb REQUIRED)
find_library(STB_LIBRARY stb REQUIRED)
target_include_directories(auvra SYSTEM PUBLIC ${STB_INCLUDE_DIR})
target_link_libraries(auvra PUBLIC ${STB_LIBRARY})

# The engine-file-system hooks live with the game's sound manager (auvra/game); the audio
# tests compile them in to hold them against the engine file system (core_io comes with
# the test support).
if(TARGET auvra_tests)
  target_sources(auvra_tests PRIVATE "${CMAKE_SOURCE_DIR}/auvra/game/AuvraFileHooks.cpp")
endif()
