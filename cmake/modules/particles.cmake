# Particle systems (particles): the classic particle node of the scene graph with its
# emitters and affectors, and the two resource particle families with their emission
# domains, forces, force nodes and billboard bakers. The resource families register their
# node creators into the model factory (registerParticleFactories).
kv_library(particles DEPS core core_attributes core_io video_driver video_material scene collada_resource
  collada_animation)

kv_tests(particles)
