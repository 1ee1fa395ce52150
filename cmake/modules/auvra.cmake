# The audio library (auvra): its own code only, beside the engine.
kv_library(auvra DEPS Threads::Threads)

kv_tests(auvra)
