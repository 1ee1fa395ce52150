# The game's 2D images (splash screens, loading spinners), drawn by ImageMagick from the
# recipes of content/2d/images.txt into the asset folder: each line names the file (its path in
# the asset folder: "data/2d/...", and the interruption spinner at the top), its size and the
# `convert` arguments that draw it. Every image is written as an uncompressed 8-bit TGA whose
# top row comes first.
find_program(KV_CONVERT convert)
if(NOT KV_CONVERT)
  message(FATAL_ERROR "ImageMagick's convert is missing: install imagemagick")
endif()

set(kv_2d_recipes "${CMAKE_SOURCE_DIR}/content/2d/images.txt")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${kv_2d_recipes}")
file(STRINGS "${kv_2d_recipes}" kv_2d_lines ENCODING UTF-8)
set(kv_2d_outputs "")
foreach(line ${kv_2d_lines})
  if(line MATCHES "^[ \t]*(#|$)")
    continue()
  endif()
  separate_arguments(words UNIX_COMMAND "${line}")
  list(POP_FRONT words name size)
  if(NOT size MATCHES "^[0-9]+x[0-9]+$")
    message(FATAL_ERROR "${kv_2d_recipes}: ${name} has no WIDTHxHEIGHT size")
  endif()
  set(out "${KV_ASSET_DIR}/${name}")
  get_filename_component(dir "${out}" DIRECTORY)
  add_custom_command(
    OUTPUT "${out}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${dir}"
    COMMAND ${KV_CONVERT} ${words} -orient top-left -depth 8 -compress None "${out}"
    DEPENDS "${kv_2d_recipes}"
    COMMENT "Drawing the image ${name}"
    VERBATIM)
  list(APPEND kv_2d_outputs "${out}")
endforeach()

include("${CMAKE_SOURCE_DIR}/cmake/ContentPart.cmake")
kv_content_part(kv_content_2d ${kv_2d_outputs})
