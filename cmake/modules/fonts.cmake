# The game's four TrueType fonts, copied from Debian's font packages into the asset folder:
# FreeType opens them there by path as "app/native/data/" + the name the font query answers.
set(KV_FONT_FILES
  "Vera.ttf|/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
  "japanese.TTF|/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"
  "NanumGothic.TTF|/usr/share/fonts/truetype/nanum/NanumGothic.ttf"
  "chinese.ttf|/usr/share/fonts/truetype/wqy/wqy-microhei.ttc")

set(kv_font_outputs)
foreach(entry ${KV_FONT_FILES})
  string(REPLACE "|" ";" pair "${entry}")
  list(GET pair 0 name)
  list(GET pair 1 source)
  if(NOT EXISTS "${source}")
    message(FATAL_ERROR "Font ${source} is missing: install fonts-dejavu-core, fonts-ipafont-gothic, fonts-nanum and fonts-wqy-microhei")
  endif()
  add_custom_command(
    OUTPUT "${KV_ASSET_DIR}/${name}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${KV_ASSET_DIR}"
    COMMAND ${CMAKE_COMMAND} -E copy "${source}" "${KV_ASSET_DIR}/${name}"
    DEPENDS "${source}"
    COMMENT "Copying ${name} into the asset folder")
  list(APPEND kv_font_outputs "${KV_ASSET_DIR}/${name}")
endforeach()
add_custom_target(kv_fonts ALL DEPENDS ${kv_font_outputs})

# The text tests open the fonts where the game does, from the folder the game runs in; their
# target is declared by a later module.
string(REGEX REPLACE "/app/native/data$" "" KV_FONT_RUN_DIR "${KV_ASSET_DIR}")
function(kv_fonts_for_later_targets)
  if(TARGET swfrt_render_tests)
    add_dependencies(swfrt_render_tests kv_fonts)
    target_compile_definitions(swfrt_render_tests PRIVATE KV_FONT_RUN_DIR="${KV_FONT_RUN_DIR}")
  endif()
endfunction()
cmake_language(DEFER CALL kv_fonts_for_later_targets)
