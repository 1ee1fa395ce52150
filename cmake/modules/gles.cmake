# The OpenGL ES 2 driver runs on EGL and GL ES 2 (Mesa here); tests open their context
# through SDL2's off-screen video driver.
find_package(SDL2 REQUIRED)
find_library(KV_EGL_LIBRARY EGL REQUIRED)
find_library(KV_GLES2_LIBRARY GLESv2 REQUIRED)

target_link_libraries(video_driver PUBLIC ${KV_GLES2_LIBRARY} ${KV_EGL_LIBRARY})
if(TARGET kv_test_support)
  target_link_libraries(kv_test_support PUBLIC platform SDL2::SDL2 ${KV_EGL_LIBRARY} ${KV_GLES2_LIBRARY})
endif()
