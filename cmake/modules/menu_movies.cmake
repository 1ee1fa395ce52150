# The screen movies: each content/menus/<name>.txt is compiled by swfwrite into
# "<asset dir>/data/swf/Menus/<name>.swf", where the game's "data/swf/Menus/<name>.swf" is read
# (a relative name opens under the asset folder). The parts the movies share (content/menus/shared/) are
# included by them; swfwrite names every file it read in a depfile, so editing a shared part
# rebuilds the movies that use it.
file(GLOB kv_menu_movie_sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/content/menus/*.txt")
file(GLOB_RECURSE kv_menu_movie_shared CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/content/menus/shared/*")
set(kv_menu_movie_dir "${KV_ASSET_DIR}/data/swf/Menus")
set(kv_menu_movies "")
foreach(src ${kv_menu_movie_sources})
  get_filename_component(n ${src} NAME_WE)
  set(out "${kv_menu_movie_dir}/${n}.swf")
  add_custom_command(
    OUTPUT "${out}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${kv_menu_movie_dir}"
    COMMAND swfwrite --depfile "${CMAKE_BINARY_DIR}/menu_movies/${n}.d" "${src}" "${out}"
    DEPENDS swfwrite "${src}" ${kv_menu_movie_shared}
    DEPFILE "${CMAKE_BINARY_DIR}/menu_movies/${n}.d"
    COMMENT "Writing the screen movie ${n}.swf")
  list(APPEND kv_menu_movies "${out}")
endforeach()
file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/menu_movies")
add_custom_target(kv_menu_movies DEPENDS ${kv_menu_movies})
add_dependencies(kv_content kv_menu_movies)
