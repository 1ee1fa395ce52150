# Model resources (collada/resource), animation (collada/animation) and the model tool kvmodel.
find_package(assimp QUIET)

kv_library(collada/animation DEPS core scene video_driver video_material)
# Processing a resource chooses each animation's track and checks its keys against it.
kv_library(collada/resource DEPS core core_io video_driver video_texture video_material scene collada_animation)

if(TARGET kvmodel)
  if(TARGET assimp::assimp)
    target_link_libraries(kvmodel PRIVATE assimp::assimp tinyxml ZLIB::ZLIB)
  else()
    target_link_libraries(kvmodel PRIVATE assimp tinyxml ZLIB::ZLIB)
  endif()
endif()

kv_tests(collada/resource)
kv_tests(collada/animation)
# Animation tests read kvmodel fixtures through the model-file cache and drive real
# materials of the null driver.
if(TARGET collada_animation_tests)
  target_link_libraries(collada_animation_tests PRIVATE collada_resource)
endif()
