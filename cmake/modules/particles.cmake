# Particle systems (particles): the classic particle node of the scene graph with its
# emitters and affectors.
kv_library(particles DEPS core core_attributes core_io video_material scene)

kv_tests(particles)
