/*
 * Turns a space-separated OpenGL extension string into bits that the driver can test by enum
 * value. A constant table of names gives each bit its meaning, since the position of a name is its
 * E_GL_EXTENSION value. addFromString cuts the string at spaces, looks each piece up through
 * findExtension and sets the bit of a match, while known and unknown pieces alike go to the log.
 * Nothing here clears a bit, so the results of several calls accumulate in one set.
 */
#include "video/driver/EGLExtensions.h"

#include <cstring>
#include <string>

#include "core/os.h"

namespace pelune
{
namespace video
{

namespace
{

// The order is a contract with the numeric values in E_GL_EXTENSION. For example,
// GL_ARB_texture_non_power_of_two is the third name in the seventh row of four, so its index is 6
// * 4 + 2 = 26, the value of its enumerator. Inserting or removing a name in the middle shifts all
// later ones away from their enumerators; a new name belongs just before the final null, with
// EGLE_COUNT raised by one. A surplus name fails to compile, but a shortfall is filled with null
// pointers, which findExtension would hand to strlen.
const char* const ExtensionNames[EGLE_COUNT + 1] = {
	"GL_ARB_multitexture", "GL_ARB_transpose_matrix", "GL_ARB_multisample", "GL_ARB_texture_env_add",
	"GL_ARB_texture_cube_map", "GL_ARB_texture_compression", "GL_ARB_texture_border_clamp", "GL_ARB_point_parameters",
	"GL_ARB_vertex_blend", "GL_ARB_matrix_palette", "GL_ARB_texture_env_combine", "GL_ARB_texture_env_crossbar",
	"GL_ARB_texture_env_dot3", "GL_ARB_texture_mirrored_repeat", "GL_ARB_depth_texture", "GL_ARB_shadow",
	"GL_ARB_shadow_ambient", "GL_ARB_window_pos", "GL_ARB_vertex_program", "GL_ARB_fragment_program",
	"GL_ARB_vertex_buffer_object", "GL_ARB_occlusion_query", "GL_ARB_shader_objects", "GL_ARB_vertex_shader",
	"GL_ARB_fragment_shader", "GL_ARB_shading_language_100", "GL_ARB_texture_non_power_of_two", "GL_ARB_point_sprite",
	"GL_ARB_fragment_program_shadow", "GL_ARB_draw_buffers", "GL_ARB_texture_rectangle", "GL_ARB_color_buffer_float",
	"GL_ARB_half_float_pixel", "GL_ARB_texture_float", "GL_ARB_pixel_buffer_object", "GL_ARB_depth_buffer_float",
	"GL_ARB_draw_instanced", "GL_ARB_framebuffer_object", "GL_ARB_framebuffer_sRGB", "GL_ARB_geometry_shader4",
	"GL_ARB_half_float_vertex", "GL_ARB_instanced_arrays", "GL_ARB_map_buffer_range", "GL_ARB_texture_buffer_object",
	"GL_ARB_texture_compression_rgtc", "GL_ARB_texture_rg", "GL_ARB_vertex_array_object", "GL_ARB_uniform_buffer_object",
	"GL_ARB_compatibility", "GL_ARB_copy_buffer", "GL_ARB_shader_texture_lod", "GL_ARB_depth_clamp",
	"GL_ARB_draw_elements_base_vertex", "GL_ARB_fragment_coord_conventions", "GL_ARB_provoking_vertex", "GL_ARB_seamless_cube_map",
	"GL_ARB_sync", "GL_ARB_texture_multisample", "GL_ARB_vertex_array_bgra", "GL_ARB_draw_buffers_blend",
	"GL_ARB_sample_shading", "GL_ARB_texture_cube_map_array", "GL_ARB_texture_gather", "GL_ARB_texture_query_lod",
	"GL_ARB_shading_language_include", "GL_ARB_texture_compression_bptc", "GL_ARB_blend_func_extended", "GL_ARB_explicit_attrib_location",
	"GL_ARB_occlusion_query2", "GL_ARB_sampler_objects", "GL_ARB_shader_bit_encoding", "GL_ARB_texture_rgb10_a2ui",
	"GL_ARB_texture_swizzle", "GL_ARB_timer_query", "GL_ARB_vertex_type_2_10_10_10_rev", "GL_ARB_draw_indirect",
	"GL_ARB_gpu_shader5", "GL_ARB_gpu_shader_fp64", "GL_ARB_shader_subroutine", "GL_ARB_tessellation_shader",
	"GL_ARB_texture_buffer_object_rgb32", "GL_ARB_transform_feedback2", "GL_ARB_transform_feedback3", "GL_EXT_abgr",
	"GL_EXT_blend_color", "GL_EXT_polygon_offset", "GL_EXT_texture", "GL_EXT_texture3D",
	"GL_SGIS_texture_filter4", "GL_EXT_subtexture", "GL_EXT_copy_texture", "GL_EXT_histogram",
	"GL_EXT_convolution", "GL_SGI_color_matrix", "GL_SGI_color_table", "GL_SGIS_pixel_texture",
	"GL_SGIX_pixel_texture", "GL_SGIS_texture4D", "GL_SGI_texture_color_table", "GL_EXT_cmyka",
	"GL_EXT_texture_object", "GL_SGIS_detail_texture", "GL_SGIS_sharpen_texture", "GL_EXT_packed_pixels",
	"GL_SGIS_texture_lod", "GL_SGIS_multisample", "GL_EXT_rescale_normal", "GL_EXT_vertex_array",
	"GL_EXT_misc_attribute", "GL_SGIS_generate_mipmap", "GL_SGIX_clipmap", "GL_SGIX_shadow",
	"GL_SGIS_texture_edge_clamp", "GL_SGIS_texture_border_clamp", "GL_EXT_blend_minmax", "GL_EXT_blend_subtract",
	"GL_EXT_blend_logic_op", "GL_SGIX_interlace", "GL_SGIS_texture_select", "GL_SGIX_sprite",
	"GL_SGIX_texture_multi_buffer", "GL_EXT_point_parameters", "GL_SGIX_instruments", "GL_SGIX_texture_scale_bias",
	"GL_SGIX_framezoom", "GL_SGIX_tag_sample_buffer", "GL_SGIX_reference_plane", "GL_SGIX_flush_raster",
	"GL_SGIX_depth_texture", "GL_SGIS_fog_function", "GL_SGIX_fog_offset", "GL_HP_image_transform",
	"GL_HP_convolution_border_modes", "GL_SGIX_texture_add_env", "GL_EXT_color_subtable", "GL_PGI_vertex_hints",
	"GL_PGI_misc_hints", "GL_EXT_paletted_texture", "GL_EXT_clip_volume_hint", "GL_SGIX_list_priority",
	"GL_SGIX_ir_instrument1", "GL_SGIX_texture_lod_bias", "GL_SGIX_shadow_ambient", "GL_EXT_index_texture",
	"GL_EXT_index_material", "GL_EXT_index_func", "GL_EXT_index_array_formats", "GL_EXT_compiled_vertex_array",
	"GL_EXT_cull_vertex", "GL_SGIX_ycrcb", "GL_EXT_fragment_lighting", "GL_IBM_rasterpos_clip",
	"GL_HP_texture_lighting", "GL_EXT_draw_range_elements", "GL_WIN_phong_shading", "GL_WIN_specular_fog",
	"GL_SGIS_color_range", "GL_EXT_light_texture", "GL_SGIX_blend_alpha_minmax", "GL_EXT_scene_marker",
	"GL_SGIX_pixel_texture_bits", "GL_EXT_bgra", "GL_SGIX_async", "GL_SGIX_async_pixel",
	"GL_SGIX_async_histogram", "GL_INTEL_texture_scissor", "GL_INTEL_parallel_arrays", "GL_HP_occlusion_test",
	"GL_EXT_pixel_transform", "GL_EXT_pixel_transform_color_table", "GL_EXT_shared_texture_palette", "GL_EXT_separate_specular_color",
	"GL_EXT_secondary_color", "GL_EXT_texture_env", "GL_EXT_texture_perturb_normal", "GL_EXT_multi_draw_arrays",
	"GL_SUN_multi_draw_arrays", "GL_EXT_fog_coord", "GL_REND_screen_coordinates", "GL_EXT_coordinate_frame",
	"GL_EXT_texture_env_combine", "GL_APPLE_specular_vector", "GL_APPLE_transform_hint", "GL_SUNX_constant_data",
	"GL_SUN_global_alpha", "GL_SUN_triangle_list", "GL_SUN_vertex", "GL_EXT_blend_func_separate",
	"GL_INGR_color_clamp", "GL_INGR_interlace_read", "GL_EXT_stencil_wrap", "GL_EXT_422_pixels",
	"GL_NV_texgen_reflection", "GL_SGIX_texture_range", "GL_SUN_convolution_border_modes", "GL_EXT_texture_env_add",
	"GL_EXT_texture_lod_bias", "GL_EXT_texture_filter_anisotropic", "GL_EXT_vertex_weighting", "GL_NV_light_max_exponent",
	"GL_NV_vertex_array_range", "GL_NV_register_combiners", "GL_NV_fog_distance", "GL_NV_texgen_emboss",
	"GL_NV_blend_square", "GL_NV_texture_env_combine4", "GL_MESA_resize_buffers", "GL_MESA_window_pos",
	"GL_EXT_texture_compression_s3tc", "GL_IBM_cull_vertex", "GL_IBM_multimode_draw_arrays", "GL_IBM_vertex_array_lists",
	"GL_3DFX_texture_compression_FXT1", "GL_3DFX_multisample", "GL_3DFX_tbuffer", "GL_EXT_multisample",
	"GL_SGIX_vertex_preclip", "GL_SGIX_vertex_preclip_hint", "GL_SGIX_convolution_accuracy", "GL_SGIX_resample",
	"GL_SGIS_point_line_texgen", "GL_SGIS_texture_color_mask", "GL_EXT_texture_env_dot3", "GL_ATI_texture_mirror_once",
	"GL_NV_fence", "GL_IBM_static_data", "GL_IBM_texture_mirrored_repeat", "GL_NV_evaluators",
	"GL_NV_packed_depth_stencil", "GL_NV_register_combiners2", "GL_NV_texture_compression_vtc", "GL_NV_texture_rectangle",
	"GL_NV_texture_shader", "GL_NV_texture_shader2", "GL_NV_vertex_array_range2", "GL_NV_vertex_program",
	"GL_SGIX_texture_coordinate_clamp", "GL_OML_interlace", "GL_OML_subsample", "GL_OML_resample",
	"GL_NV_copy_depth_to_color", "GL_ATI_envmap_bumpmap", "GL_ATI_fragment_shader", "GL_ATI_pn_triangles",
	"GL_ATI_vertex_array_object", "GL_EXT_vertex_shader", "GL_ATI_vertex_streams", "GL_ATI_element_array",
	"GL_SUN_mesh_array", "GL_SUN_slice_accum", "GL_NV_multisample_filter_hint", "GL_NV_depth_clamp",
	"GL_NV_occlusion_query", "GL_NV_point_sprite", "GL_NV_texture_shader3", "GL_NV_vertex_program1_1",
	"GL_EXT_shadow_funcs", "GL_EXT_stencil_two_side", "GL_ATI_text_fragment_shader", "GL_APPLE_client_storage",
	"GL_APPLE_element_array", "GL_APPLE_fence", "GL_APPLE_vertex_array_object", "GL_APPLE_vertex_array_range",
	"GL_APPLE_ycbcr_422", "GL_S3_s3tc", "GL_ATI_draw_buffers", "GL_ATI_texture_env_combine3",
	"GL_ATI_texture_float", "GL_NV_float_buffer", "GL_NV_fragment_program", "GL_NV_half_float",
	"GL_NV_pixel_data_range", "GL_NV_primitive_restart", "GL_NV_texture_expand_normal", "GL_NV_vertex_program2",
	"GL_ATI_map_object_buffer", "GL_ATI_separate_stencil", "GL_ATI_vertex_attrib_array_object", "GL_EXT_depth_bounds_test",
	"GL_EXT_texture_mirror_clamp", "GL_EXT_blend_equation_separate", "GL_MESA_pack_invert", "GL_MESA_ycbcr_texture",
	"GL_EXT_pixel_buffer_object", "GL_NV_fragment_program_option", "GL_NV_fragment_program2", "GL_NV_vertex_program2_option",
	"GL_NV_vertex_program3", "GL_EXT_texture_compression_dxt1", "GL_EXT_framebuffer_object", "GL_GREMEDY_string_marker",
	"GL_EXT_packed_depth_stencil", "GL_EXT_stencil_clear_tag", "GL_EXT_texture_sRGB", "GL_EXT_framebuffer_blit",
	"GL_EXT_framebuffer_multisample", "GL_MESAX_texture_stack", "GL_EXT_timer_query", "GL_EXT_gpu_program_parameters",
	"GL_APPLE_flush_buffer_range", "GL_NV_gpu_program4", "GL_NV_geometry_program4", "GL_EXT_geometry_shader4",
	"GL_NV_vertex_program4", "GL_EXT_gpu_shader4", "GL_EXT_draw_instanced", "GL_EXT_packed_float",
	"GL_EXT_texture_array", "GL_EXT_texture_buffer_object", "GL_EXT_texture_compression_latc", "GL_EXT_texture_compression_rgtc",
	"GL_EXT_texture_shared_exponent", "GL_NV_depth_buffer_float", "GL_NV_fragment_program4", "GL_NV_framebuffer_multisample_coverage",
	"GL_EXT_framebuffer_sRGB", "GL_NV_geometry_shader4", "GL_NV_parameter_buffer_object", "GL_EXT_draw_buffers2",
	"GL_NV_transform_feedback", "GL_EXT_bindable_uniform", "GL_EXT_texture_integer", "GL_GREMEDY_frame_terminator",
	"GL_NV_conditional_render", "GL_NV_present_video", "GL_EXT_transform_feedback", "GL_EXT_direct_state_access",
	"GL_EXT_vertex_array_bgra", "GL_EXT_texture_swizzle", "GL_NV_explicit_multisample", "GL_NV_transform_feedback2",
	"GL_ATI_meminfo", "GL_AMD_performance_monitor", "GL_AMD_texture_texture4", "GL_AMD_vertex_shader_tessellator",
	"GL_EXT_provoking_vertex", "GL_EXT_texture_snorm", "GL_AMD_draw_buffers_blend", "GL_APPLE_texture_range",
	"GL_APPLE_float_pixels", "GL_APPLE_vertex_program_evaluators", "GL_APPLE_aux_depth_stencil", "GL_APPLE_object_purgeable",
	"GL_APPLE_row_bytes", "GL_APPLE_rgb_422", "GL_NV_video_capture", "GL_EXT_swap_control",
	"GL_NV_copy_image", "GL_EXT_separate_shader_objects", "GL_NV_parameter_buffer_object2", "GL_NV_shader_buffer_load",
	"GL_NV_vertex_buffer_unified_memory", "GL_NV_texture_barrier", "GL_AMD_shader_stencil_export", "GL_AMD_seamless_cubemap_per_texture",
	"GL_AMD_conservative_depth", "GL_EXT_shader_image_load_store", "GL_EXT_vertex_attrib_64bit", "GL_NV_gpu_program5",
	"GL_NV_gpu_shader5", "GL_NV_shader_buffer_store", "GL_NV_tessellation_program5", "GL_NV_vertex_attrib_integer_64bit",
	"GL_OES_blend_equation_separate", "GL_OES_blend_func_separate", "GL_OES_blend_subtract", "GL_OES_byte_coordinates",
	"GL_OES_compressed_ETC1_RGB8_texture", "GL_OES_compressed_paletted_texture", "GL_OES_draw_texture", "GL_OES_extended_matrix_palette",
	"GL_OES_fixed_point", "GL_OES_framebuffer_object", "GL_OES_matrix_get", "GL_OES_matrix_palette",
	"GL_OES_point_size_array", "GL_OES_point_sprite", "GL_OES_query_matrix", "GL_OES_read_format",
	"GL_OES_single_precision", "GL_OES_stencil_wrap", "GL_OES_texture_cube_map", "GL_OES_texture_env_crossbar",
	"GL_OES_texture_mirrored_repeat", "GL_OES_EGL_image", "GL_OES_depth24", "GL_OES_depth32",
	"GL_OES_element_index_uint", "GL_OES_fbo_render_mipmap", "GL_OES_fragment_precision_high", "GL_OES_mapbuffer",
	"GL_OES_rgb8_rgba8", "GL_OES_stencil1", "GL_OES_stencil4", "GL_OES_stencil8",
	"GL_OES_texture_3D", "GL_OES_texture_float_linear", "GL_OES_texture_half_float_linear", "GL_OES_texture_float",
	"GL_OES_texture_half_float", "GL_OES_texture_npot", "GL_OES_vertex_half_float", "GL_AMD_compressed_3DC_texture",
	"GL_AMD_compressed_ATC_texture", "GL_EXT_texture_type_2_10_10_10_REV", "GL_OES_depth_texture", "GL_OES_packed_depth_stencil",
	"GL_OES_standard_derivatives", "GL_OES_vertex_type_10_10_10_2", "GL_OES_get_program_binary", "GL_AMD_program_binary_Z400",
	"GL_EXT_texture_format_BGRA8888", "GL_IMG_read_format", "GL_IMG_texture_compression_pvrtc", "GL_QCOM_driver_control",
	"GL_QCOM_performance_monitor_global_mode", "GL_IMG_user_clip_plane", "GL_IMG_texture_env_enhanced_fixed_function", "GL_APPLE_texture_2D_limited_npot",
	"GL_QCOM_writeonly_rendering", "GL_QCOM_extended_get", "GL_QCOM_extended_get2", "GL_EXT_discard_framebuffer",
	"GL_EXT_read_format_bgra", "GL_IMG_program_binary", "GL_IMG_shader_binary", "GL_QCOM_tiled_rendering",
	"GL_OES_vertex_array_object", "GL_NV_coverage_sample", "GL_NV_depth_nonlinear", "GL_IMG_multisampled_render_to_texture",
	"GL_EXT_shader_texture_lod", "GL_APPLE_framebuffer_multisample", "GL_APPLE_texture_format_BGRA8888", "GL_APPLE_texture_max_level",
	"GL_ARM_mali_shader_binary", "GL_ARM_rgba8", "GL_IMG_texture_format_BGRA8888",
	0};

// Looks up a name given as pointer and length, because the caller passes a slice of a longer
// string that ends at a space and not at a terminator. The comparison is exact and case-sensitive,
// and the first match wins. GL_EXT_texture with length 14 yields 86, while the 16 characters of
// GL_EXT_texture3D yield 87.
E_GL_EXTENSION findExtension(const char* name, size_t length)
{
	// The lengths are compared first for two reasons. It stops a name from matching a longer one
	// that it begins, such as GL_NV_texture_shader and GL_NV_texture_shader2. It also means memcmp
	// runs only when both sides hold at least length characters, so it never reads past a shorter
	// table entry. The bound is EGLE_COUNT and not the null entry, so the terminator is never
	// passed to strlen.
	for (u32 i = 0; i < EGLE_COUNT; ++i)
		if (std::strlen(ExtensionNames[i]) == length && std::memcmp(ExtensionNames[i], name, length) == 0)
			return static_cast<E_GL_EXTENSION>(i);
	// EGLE_COUNT doubles as the result for an unknown name. It is one past the last valid bit, so
	// callers must test for it before using the value as an index.
	return EGLE_COUNT;
}

} // namespace

// The parameter is unnamed and never read; its type alone selects this overload among the
// getStringsInternal functions, so a null pointer of that type will do. The returned table has
// static storage: it stays valid for the whole run and must not be freed.
const char* const* getStringsInternal(E_GL_EXTENSION*) { return ExtensionNames; }

// Walks the string once without modifying it. With "GL_OES_depth24 GL_FOO" the first piece has
// length 14 and sets bit 386, then p moves to offset 15; the second piece has length 6, matches
// nothing and is only logged, and p ends on the terminator. Names repeated within a call or across
// calls leave the set unchanged but are logged again.
void SGLExtensionSet::addFromString(const char* extensions)
{
	// This must precede the header line and the first read through p. An empty string is a
	// different case: it passes this check, logs the header and then skips the loop.
	if (!extensions)
		return;
	os::Printer::log("Available OpenGL extensions:", ELL_INFORMATION);
	// Each name is logged on its own, whatever its length: no fixed formatting buffer.
	std::string line;
	const char* p = extensions;
	// At the top of each pass p stands at the start of a name, on a surplus space or on the
	// terminator, and only the last of these ends the loop.
	while (*p)
	{
		// Only the space character separates names; a tab or a line break would become part of a
		// name and keep it from matching.
		const char* end = std::strchr(p, ' ');
		// The last name has no space after it, so strchr returns null and the length runs to the
		// terminator instead.
		const size_t length = end ? static_cast<size_t>(end - p) : std::strlen(p);
		// Leading or doubled spaces give a piece of length zero, because p itself is on a space.
		// Skipping it avoids a pointless lookup and a log line holding nothing but a tab.
		if (length > 0)
		{
			const E_GL_EXTENSION e = findExtension(p, length);
			// std::bitset::set throws std::out_of_range for a position equal to its size, so the
			// result for an unknown name must not reach set.
			if (e != EGLE_COUNT)
				set(e);
			// assign discards the previous name before the new one is added. append needs the
			// explicit length, since from p the characters run on through the rest of the
			// extension string. The copy also supplies the terminator that c_str gives to the
			// logger.
			line.assign("\t").append(p, length);
			os::Printer::log(line.c_str(), ELL_INFORMATION);
		}
		// Moves to the end of the piece, which is either a space or the terminator. For a piece of
		// length zero this leaves p where it was.
		p += length;
		// Consumes one space per pass. After an empty piece this is the only step that advances p,
		// so without it the loop would never end. The test keeps p from stepping over the
		// terminator when the last name has just been handled, and after a trailing space p lands
		// on the terminator.
		if (*p == ' ')
			++p;
	}
}

} // namespace video
} // namespace pelune
