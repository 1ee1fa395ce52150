# The game's demo data, made from the text sources of content/ into the asset folder:
# - content/tables/*.tsv, with the parts in content/tables/<name>.d/*.tsv: each expanded by
#   content/tables/fill_rows.py, then built by
#   `kvprep table` into "data/odsbinary/<name>.she";
# - content/scripts/ and the sound table data/soundinfo.lua: built by `kvprep pack` into
#   "script.pack", as "data/script/..." entries;
# - content/sounds/sounds.txt: one sox recipe a line, each a WAV under the asset folder;
# - content/music/: sox-made segments joined by aunwrite into the field's interactive music,
#   stored under the name that content/music/namemap.txt gives it in the name map
#   "file000000.dat";
# - content/version.txt: the version text, read from the folder the game runs in.
find_program(KV_SOX sox)
if(NOT KV_SOX)
  message(FATAL_ERROR "sox is missing: run tools/setup")
endif()
include("${CMAKE_SOURCE_DIR}/cmake/ContentPart.cmake")

set(kv_game_src "${CMAKE_SOURCE_DIR}/content")
set(kv_game_work "${CMAKE_BINARY_DIR}/content_game")
string(REGEX REPLACE "/app/native/data$" "" kv_game_run_dir "${KV_ASSET_DIR}")
set(kv_game_outputs "")
file(MAKE_DIRECTORY "${kv_game_work}/tables" "${kv_game_work}/music")

# Tables.
file(GLOB kv_game_tables CONFIGURE_DEPENDS "${kv_game_src}/tables/*.tsv")
foreach(src ${kv_game_tables})
  get_filename_component(n ${src} NAME_WE)
  set(out "${KV_ASSET_DIR}/data/odsbinary/${n}.she")
  file(GLOB parts CONFIGURE_DEPENDS "${kv_game_src}/tables/${n}.d/*.tsv")
  list(SORT parts)
  add_custom_command(
    OUTPUT "${out}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${KV_ASSET_DIR}/data/odsbinary"
    COMMAND ${KV_SYSTEM_PYTHON} "${kv_game_src}/tables/fill_rows.py" "${src}" ${parts} "${kv_game_work}/tables/${n}.tsv"
    COMMAND kvprep table "${kv_game_work}/tables/${n}.tsv" "${out}"
    DEPENDS kvprep "${src}" ${parts} "${kv_game_src}/tables/fill_rows.py"
    COMMENT "Building the table ${n}.she")
  list(APPEND kv_game_outputs "${out}")
endforeach()

# The script pack, from a fresh copy of the scripts so that a removed script leaves it.
file(GLOB_RECURSE kv_game_scripts CONFIGURE_DEPENDS "${kv_game_src}/scripts/*")
set(kv_game_pack_dir "${kv_game_work}/pack")
add_custom_command(
  OUTPUT "${KV_ASSET_DIR}/script.pack"
  COMMAND ${CMAKE_COMMAND} -E rm -rf "${kv_game_pack_dir}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${kv_game_pack_dir}/data/script"
  COMMAND ${CMAKE_COMMAND} -E copy_directory "${kv_game_src}/scripts" "${kv_game_pack_dir}/data/script"
  COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_SOURCE_DIR}/data/soundinfo.lua" "${kv_game_pack_dir}/data/script/soundinfo.lua"
  COMMAND ${CMAKE_COMMAND} -DSRC=${kv_game_src}/scripts/resourcedic.lua
    -DOUT=${kv_game_pack_dir}/data/script/resourcedic_low.lua -P "${CMAKE_SOURCE_DIR}/cmake/ResourceDicLow.cmake"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${KV_ASSET_DIR}"
  COMMAND kvprep pack "${kv_game_pack_dir}" "${KV_ASSET_DIR}/script.pack"
  DEPENDS kvprep ${kv_game_scripts} "${CMAKE_SOURCE_DIR}/data/soundinfo.lua"
    "${CMAKE_SOURCE_DIR}/cmake/ResourceDicLow.cmake"
  COMMENT "Building the script pack")
list(APPEND kv_game_outputs "${KV_ASSET_DIR}/script.pack")

# Sox recipes: "OUTPUT EFFECTS..." a line, made from silence at 22050 Hz, mono, 16 bits.
function(kv_game_sox_recipes recipes out_dir out_list)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${recipes}")
  file(STRINGS "${recipes}" lines)
  set(made "")
  foreach(line ${lines})
    if(line MATCHES "^[ \t]*(#|$)")
      continue()
    endif()
    separate_arguments(words UNIX_COMMAND "${line}")
    list(POP_FRONT words name)
    set(out "${out_dir}/${name}")
    get_filename_component(dir "${out}" DIRECTORY)
    add_custom_command(
      OUTPUT "${out}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${dir}"
      COMMAND ${KV_SOX} -q -n -r 22050 -c 1 -b 16 "${out}" ${words}
      DEPENDS "${recipes}"
      COMMENT "Making the sound ${name}")
    list(APPEND made "${out}")
  endforeach()
  set(${out_list} ${made} PARENT_SCOPE)
endfunction()

kv_game_sox_recipes("${kv_game_src}/sounds/sounds.txt" "${KV_ASSET_DIR}" kv_game_sounds)
list(APPEND kv_game_outputs ${kv_game_sounds})

# The field's interactive music, stored under its mapped name with the header change that
# the engine undoes for mapped files.
kv_game_sox_recipes("${kv_game_src}/music/segments.txt" "${kv_game_work}/music" kv_game_segments)
file(STRINGS "${kv_game_src}/music/namemap.txt" kv_game_music_map REGEX "bgm_field\\.aun$")
string(REGEX REPLACE ":.*$" "" kv_game_music_stored "${kv_game_music_map}")
add_custom_command(
  OUTPUT "${KV_ASSET_DIR}/${kv_game_music_stored}"
  COMMAND ${CMAKE_COMMAND} -E copy "${kv_game_src}/music/Bgm_Field.txt" "${kv_game_work}/music/Bgm_Field.txt"
  COMMAND aunwrite "${kv_game_work}/music/Bgm_Field.txt" "${kv_game_work}/music/Bgm_Field.aun"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${KV_ASSET_DIR}"
  COMMAND kvprep header "${kv_game_work}/music/Bgm_Field.aun" "${KV_ASSET_DIR}/${kv_game_music_stored}"
  DEPENDS aunwrite kvprep "${kv_game_src}/music/Bgm_Field.txt" ${kv_game_segments}
  COMMENT "Writing the field music")
add_custom_command(
  OUTPUT "${KV_ASSET_DIR}/file000000.dat"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${KV_ASSET_DIR}"
  COMMAND kvprep namemap "${kv_game_src}/music/namemap.txt" "${KV_ASSET_DIR}/file000000.dat"
  DEPENDS kvprep "${kv_game_src}/music/namemap.txt"
  COMMENT "Scrambling the name map")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${kv_game_src}/music/namemap.txt")
list(APPEND kv_game_outputs "${KV_ASSET_DIR}/${kv_game_music_stored}" "${KV_ASSET_DIR}/file000000.dat")

add_custom_command(
  OUTPUT "${kv_game_run_dir}/version.txt"
  COMMAND ${CMAKE_COMMAND} -E copy "${kv_game_src}/version.txt" "${kv_game_run_dir}/version.txt"
  DEPENDS "${kv_game_src}/version.txt"
  COMMENT "Copying the version text")
list(APPEND kv_game_outputs "${kv_game_run_dir}/version.txt")

kv_content_part(kv_content_game ${kv_game_outputs})
