# Model resources (collada/resource) and the model tool kvmodel.
find_package(assimp QUIET)

kv_library(collada/resource DEPS core core_io video_driver video_texture)

if(TARGET kvmodel)
  if(TARGET assimp::assimp)
    target_link_libraries(kvmodel PRIVATE assimp::assimp tinyxml ZLIB::ZLIB)
  else()
    target_link_libraries(kvmodel PRIVATE assimp tinyxml ZLIB::ZLIB)
  endif()
endif()

kv_tests(collada/resource)
