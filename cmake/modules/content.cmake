# The asset folder the game reads: the repository's data/ folder and the built-in effects
# compiled from their text form.
set(KV_ASSET_DIR "${CMAKE_BINARY_DIR}/run/app/native/data" CACHE INTERNAL "The game's asset folder")

file(GLOB_RECURSE kv_content_data CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/data/*")
add_custom_command(
  OUTPUT "${CMAKE_BINARY_DIR}/kv_content_data.stamp"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${KV_ASSET_DIR}"
  COMMAND ${CMAKE_COMMAND} -E copy_directory "${CMAKE_SOURCE_DIR}/data" "${KV_ASSET_DIR}"
  COMMAND ${CMAKE_COMMAND} -E touch "${CMAKE_BINARY_DIR}/kv_content_data.stamp"
  DEPENDS ${kv_content_data}
  COMMENT "Copying data/ into the asset folder")
add_custom_command(
  OUTPUT "${KV_ASSET_DIR}/DefaultEffects.bdae"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${KV_ASSET_DIR}"
  COMMAND kvmodel build "${CMAKE_SOURCE_DIR}/content/effects/DefaultEffects.xml" "${KV_ASSET_DIR}/DefaultEffects.bdae"
  DEPENDS kvmodel "${CMAKE_SOURCE_DIR}/content/effects/DefaultEffects.xml"
  COMMENT "Compiling the built-in effects")
# The Flash player's materials, one technique a blend mode.
add_custom_command(
  OUTPUT "${KV_ASSET_DIR}/swfrt_effects.bdae"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${KV_ASSET_DIR}"
  COMMAND kvmodel build "${CMAKE_SOURCE_DIR}/content/effects/SwfrtEffects.xml" "${KV_ASSET_DIR}/swfrt_effects.bdae"
  DEPENDS kvmodel "${CMAKE_SOURCE_DIR}/content/effects/SwfrtEffects.xml"
  COMMENT "Compiling the Flash player's effects")
# The post effects that scripts select, at the model path the game state opens.
add_custom_command(
  OUTPUT "${KV_ASSET_DIR}/data/3d/posteffect/sepia.bdae"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${KV_ASSET_DIR}/data/3d/posteffect"
  COMMAND kvmodel build "${CMAKE_SOURCE_DIR}/content/effects/PostEffectSepia.xml" "${KV_ASSET_DIR}/data/3d/posteffect/sepia.bdae"
  DEPENDS kvmodel "${CMAKE_SOURCE_DIR}/content/effects/PostEffectSepia.xml"
  COMMENT "Compiling the post effects")
# The project's own shaders of the content (the skinning techniques) join data/shaders/.
file(GLOB kv_content_shaders CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/content/effects/shaders/*")
add_custom_command(
  OUTPUT "${CMAKE_BINARY_DIR}/kv_content_shaders.stamp"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${KV_ASSET_DIR}/shaders"
  COMMAND ${CMAKE_COMMAND} -E copy ${kv_content_shaders} "${KV_ASSET_DIR}/shaders"
  COMMAND ${CMAKE_COMMAND} -E touch "${CMAKE_BINARY_DIR}/kv_content_shaders.stamp"
  DEPENDS ${kv_content_shaders} "${CMAKE_BINARY_DIR}/kv_content_data.stamp"
  COMMENT "Copying the content's shaders into the asset folder")
add_custom_target(kv_content ALL
  DEPENDS "${CMAKE_BINARY_DIR}/kv_content_data.stamp" "${CMAKE_BINARY_DIR}/kv_content_shaders.stamp"
    "${KV_ASSET_DIR}/DefaultEffects.bdae" "${KV_ASSET_DIR}/swfrt_effects.bdae"
    "${KV_ASSET_DIR}/data/3d/posteffect/sepia.bdae")

if(TARGET video_material_tests)
  add_dependencies(video_material_tests kv_content)
  target_compile_definitions(video_material_tests PRIVATE KV_ASSET_DIR="${KV_ASSET_DIR}")
  # The built-in types are read from the compiled file through the model resources.
  target_link_libraries(video_material_tests PRIVATE collada_resource)
endif()
# The GUI module is read after this one: its Mesa test reads the built-in effects too.
# The GUI module and the benchmarks are declared after this file: the Mesa GUI test and the
# material build benchmark read the built-in effects too.
function(kv_content_for_later_targets)
  if(TARGET gui_tests)
    add_dependencies(gui_tests kv_content)
  endif()
  # The Flash render handler's Mesa tests and benchmark draw with the compiled Flash effects.
  if(TARGET swfrt_render_tests)
    add_dependencies(swfrt_render_tests kv_content)
    target_compile_definitions(swfrt_render_tests PRIVATE KV_ASSET_DIR="${KV_ASSET_DIR}")
  endif()
  if(TARGET bench_FlashRenderHandler)
    add_dependencies(bench_FlashRenderHandler kv_content)
    target_compile_definitions(bench_FlashRenderHandler PRIVATE KV_ASSET_DIR="${KV_ASSET_DIR}")
  endif()
  foreach(kv_font_bench bench_swfrt_render_GlyphChurn bench_TextParagraph)
    if(TARGET ${kv_font_bench})
      add_dependencies(${kv_font_bench} kv_fonts)
    endif()
  endforeach()
  if(TARGET bench_swfrt_player_ArraySort)
    add_dependencies(bench_swfrt_player_ArraySort swfwrite)
  endif()
  # Benchmarks that write their movies or models with the project's tools at start-up.
  foreach(kv_swf_bench bench_MenuRenderFXFind bench_ConversationPaging)
    if(TARGET ${kv_swf_bench})
      add_dependencies(${kv_swf_bench} swfwrite kv_content kv_fonts)
    endif()
  endforeach()
  if(TARGET bench_FieldCharacters)
    add_dependencies(bench_FieldCharacters kvmodel kv_content)
  endif()
  if(TARGET bench_SceneCompile)
    add_dependencies(bench_SceneCompile kv_content kvmodel)
  endif()
  if(TARGET bench_MaterialBuild)
    add_dependencies(bench_MaterialBuild kv_content)
    target_compile_definitions(bench_MaterialBuild PRIVATE KV_ASSET_DIR="${KV_ASSET_DIR}")
  endif()
endfunction()
cmake_language(DEFER CALL kv_content_for_later_targets)
