# Model resources (collada/resource), animation (collada/animation) and the model tool kvmodel.
find_package(assimp QUIET)

kv_library(collada/resource DEPS core core_io video_driver video_texture video_material scene)
# The animation library implements the resources' animation services and registers them.
kv_library(collada/animation DEPS core scene video_driver video_material collada_resource)

if(TARGET kvmodel)
  if(TARGET assimp::assimp)
    target_link_libraries(kvmodel PRIVATE assimp::assimp tinyxml ZLIB::ZLIB)
  else()
    target_link_libraries(kvmodel PRIVATE assimp tinyxml ZLIB::ZLIB)
  endif()
endif()

kv_tests(collada/resource)
kv_tests(collada/animation)
# Resource tests register the animation services, so that their models get tracks and animators.
if(TARGET collada_resource_tests)
  target_link_libraries(collada_resource_tests PRIVATE collada_animation)
endif()
