# The game's sound manager (auvra/game): plays the game's music, ambient loops, voices and
# effects by name through the audio library, from the sound table its Lua script fills, and
# reads sound files through the engine file system.
kv_library(auvra/game DEPS auvra game_data game_world core core_io)

kv_tests(auvra/game)
