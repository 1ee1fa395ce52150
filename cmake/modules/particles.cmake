# Particle systems (particles): the classic particle node of the scene graph with its
# emitters and affectors, and the two resource particle families with their emission
# domains, forces, force nodes and billboard bakers. The resource families register their
# node creators into the model factory (registerParticleFactories).
kv_library(particles DEPS core core_attributes core_io video_driver video_material scene collada_resource
  collada_animation)
# One library: the classic node in classic/, the two resource families in ps/ and pnps/,
# what they share at the top.
set(kv_particle_parts particles/classic particles/ps particles/pnps)
foreach(part ${kv_particle_parts})
  file(GLOB part_srcs CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${part}/*.cpp")
  target_sources(particles PRIVATE ${part_srcs})
endforeach()
# The header check reads every folder of the library.
set(KV_ALL_FOLDERS ${KV_ALL_FOLDERS} ${kv_particle_parts} CACHE INTERNAL "")

kv_tests(particles)
